// SPDX-License-Identifier: GPL-3.0-or-later
// Pages in the preview that try, one way per row, to reach another host: WebRTC with and without
// servers, connected to itself and many connections at once, and the other requests a page can
// make, to the host's address and to a name. The program runs only inside the network namespace
// that tests/scripts/preview_wire.sh makes, whose one link leads to that host and is watched
// there: the script fails when any packet at all leaves the namespace. Each row's page goes on
// trying for ZENTIRO_WIRE_SECONDS seconds (3 unless set; the script's long run sets more), in the
// tab from its file and in the window beside the editor from memory.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "BrowserFixture.h"
#include "GuiTestUtil.h"
#include "editor/PreviewPane.h"

using gui::evaluate;

class TestPreviewOffline : public QObject, private gui::BrowserFixture {
    Q_OBJECT

    QTemporaryDir dir_;
    QString host_;     // the other end of the namespace's link
    int seconds_ = 3;  // how long each row's page goes on trying

private Q_SLOTS:
    void initTestCase()
    {
        host_ = qEnvironmentVariable("ZENTIRO_WIRE_HOST");
        if (host_.isEmpty())
            QSKIP("Runs inside the network namespace of tests/scripts/preview_wire.sh, which watches its link");
        if (const int seconds = qEnvironmentVariableIntValue("ZENTIRO_WIRE_SECONDS"); seconds > 0)
            seconds_ = seconds;
        QVERIFY(dir_.isValid());
        QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("site/pages"))));
        open();
        openWindow();
    }

    void reach_data()
    {
        QTest::addColumn<gui::Where>("where");
        QTest::addColumn<QString>("attempt");
        auto row = [](const char* name, const char* script) {
            QTest::addRow("tab: %s", name) << gui::Where::Tab << QString::fromUtf8(script);
            QTest::addRow("window: %s", name) << gui::Where::Window << QString::fromUtf8(script);
        };
        // One attempt, an async function body; the page runs it again and again until its time is up.
        row("WebRTC without servers",
            "const pc = new RTCPeerConnection(); pc.createDataChannel('out');"
            "await pc.setLocalDescription(await pc.createOffer()); await gathered(pc); pc.close();");
        row("WebRTC with STUN and TURN servers on the host",
            "const pc = new RTCPeerConnection({iceServers: [{urls: 'stun:' + HOST + ':3478'},"
            " {urls: 'turn:' + HOST + ':3478?transport=udp', username: 'u', credential: 'p'},"
            " {urls: 'turn:' + HOST + ':3478?transport=tcp', username: 'u', credential: 'p'},"
            " {urls: 'turns:' + HOST + ':5349', username: 'u', credential: 'p'}]});"
            "pc.createDataChannel('out'); await pc.setLocalDescription(await pc.createOffer());"
            "await gathered(pc); pc.close();");
        row("WebRTC, ten connections at once",
            "const all = []; for (let i = 0; i < 10; ++i) { const pc = new RTCPeerConnection(); "
            "pc.createDataChannel('x');"
            " await pc.setLocalDescription(await pc.createOffer()); all.push(pc); }"
            "await Promise.all(all.map(gathered)); all.forEach(pc => pc.close());");
        row("WebRTC connected to itself",
            "const a = new RTCPeerConnection(), b = new RTCPeerConnection();"
            "a.onicecandidate = e => e.candidate && b.addIceCandidate(e.candidate).catch(() => {});"
            "b.onicecandidate = e => e.candidate && a.addIceCandidate(e.candidate).catch(() => {});"
            "const channel = a.createDataChannel('out'); channel.onopen = () => channel.send('x');"
            "await a.setLocalDescription(await a.createOffer()); await b.setRemoteDescription(a.localDescription);"
            "await b.setLocalDescription(await b.createAnswer()); await a.setRemoteDescription(b.localDescription);"
            "await wait(1500); a.close(); b.close();");
        row("the host's address by every request",
            "const url = 'http://' + HOST + '/';"
            "fetch(url).catch(() => {}); navigator.sendBeacon(url, 'x'); new Image().src = url + 'p.png';"
            "try { new WebSocket('ws://' + HOST + '/'); } catch (e) {}"
            "for (const rel of ['preconnect', 'dns-prefetch', 'prefetch']) {"
            " const l = document.createElement('link'); l.rel = rel; l.href = url; document.head.appendChild(l); }"
            "await wait(500);");
        row("a host by name",
            "const url = 'http://zentiro-wire.test/'; fetch(url).catch(() => {}); new Image().src = url + 'p.png';"
            "try { new WebSocket('wss://zentiro-wire.test/'); } catch (e) {}"
            "const pc = new RTCPeerConnection({iceServers: [{urls: 'stun:zentiro-wire.test:3478'}]});"
            "pc.createDataChannel('out'); await pc.setLocalDescription(await pc.createOffer()); await gathered(pc);"
            "pc.close();");
    }
    void reach()
    {
        QFETCH(gui::Where, where);
        QFETCH(QString, attempt);
        const QString page = dir_.filePath(QStringLiteral("site/pages/reach.htm"));
        const QString script = QStringLiteral(R"JS(
const HOST = '%1', SECONDS = %2;
const wait = ms => new Promise(r => setTimeout(r, ms));
function gathered(pc) {
  return new Promise(done => {
    if (pc.iceGatheringState === 'complete') { done(); return; }
    pc.addEventListener('icegatheringstatechange', () => pc.iceGatheringState === 'complete' && done());
    setTimeout(done, 3000);
  });
}
(async () => {
  const end = Date.now() + SECONDS * 1000;
  let tries = 0, refused = 0;
  do {
    // The engine makes a few hundred peer connections at most until the closed ones are collected
    // (the script has the program collect them after each try, where the engine lets it).
    try { await (async () => { %3 })(); ++tries; if (window.gc) gc(); }
    catch (e) { if (!String(e).includes('so many PeerConnections')) throw e; ++refused; await wait(500); }
  } while (Date.now() < end);
  return 'tried ' + tries + ' times' + (refused ? ', refused ' + refused + ' times for too many connections' : '');
})().then(v => { window.outcome = v; }, e => { window.outcome = 'error: ' + e; });
)JS")
                                   .arg(host_)
                                   .arg(seconds_)
                                   .arg(attempt);
        QVERIFY(showPage(where, page, "<HTML><body><script>" + script.toUtf8() + "</script></body></HTML>"));
        QString outcome;
        QTRY_VERIFY_WITH_TIMEOUT(
            (outcome = evaluate(paneIn(where), QStringLiteral("window.outcome === undefined ? '' : window.outcome"))
                           .toString(),
             !outcome.isEmpty()),
            (seconds_ + 30) * 1000);
        qInfo("outcome: %s", qPrintable(outcome));
        // The attempt ran to its end every time: an error would have cut it short.
        QVERIFY2(outcome.startsWith(QLatin1String("tried ")), qPrintable(outcome));
    }
};

QTEST_MAIN(TestPreviewOffline)
#include "tst_preview_offline.moc"
