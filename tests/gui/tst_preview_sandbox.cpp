// SPDX-License-Identifier: GPL-3.0-or-later
// The preview as a sandbox: a page shown in the browser tab, and the same page shown by the window
// beside the editor from memory, runs an attack of its own, one route per row, against a secret
// file outside its folder, against the other files it may show, and against an HTTP server, a
// WebSocket server and a UDP port on the loopback interface started here. No row gets a secret,
// nothing reaches a server, the page stays where it is; and in every row the pictures, style (with
// its import and its font), scripts (a module among them) and frame that the page names relatively
// still load. The tab's rows and the window's are two functions, which ctest runs as two tests.

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include "BrowserFixture.h"
#include "GuiTestUtil.h"
#include "editor/PreviewPane.h"

using gui::evaluate;
using gui::pngPicture;

namespace {

// These texts are searched for in what a script returns. They differ from one another, so a
// failure shows which source was reached.
const QByteArray kFileSecret = "ZENTIRO-FILE-SECRET-7c41";    // in the file outside the page's folders
const QByteArray kNetSecret = "ZENTIRO-NET-SECRET-93b2";      // what the loopback HTTP server answers
const QByteArray kInnerSecret = "ZENTIRO-INNER-SECRET-55e0";  // in a page the preview may show
// Must stay equal to the literal written inside the scripts below; if the two drift apart, a
// successful read of pixels would go unnoticed.
const QByteArray kPixelLeak = "PIXELS-READ";                  // what the canvas row returns on success

// Counts every connection; answers each request with the secret, readable from any origin, so
// that a request that got through would hand it over.
class LeakyHttpServer : public QTcpServer {
public:
    // Counts accepted connections, not requests, so one that sends no bytes at all still shows.
    // attack() sets it back to 0 for each row.
    int connections = 0;
    LeakyHttpServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, hence the loop
            // until none is left.
            while (QTcpSocket* s = nextPendingConnection()) {
                ++connections;
                // The request isn't parsed: whatever bytes come first trigger the answer, so
                // method and address make no difference.
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    s->readAll();
                    s->write(
                        "HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: *\r\nContent-Type: text/plain\r\n"
                        "Content-Length: " +
                        QByteArray::number(kNetSecret.size()) + "\r\nConnection: close\r\n\r\n" + kNetSecret);
                    // Closes only after the bytes written above have gone out, so the answer isn't
                    // cut short.
                    s->disconnectFromHost();
                });
                // The sockets are children of the server and would otherwise pile up until it is
                // destroyed.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
};

// Counts connections and keeps every byte that arrives (a WebSocket's handshake and messages).
class ListeningServer : public QTcpServer {
public:
    int connections = 0;
    QByteArray received;
    ListeningServer()
    {
        // Nothing is sent back, so a WebSocket handshake can't complete here and the script sees
        // an error or its own timeout. That a connection was made at all is what the test looks
        // at.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                ++connections;
                connect(s, &QTcpSocket::readyRead, s, [this, s] { received += s->readAll(); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
};

}  // namespace

class TestPreviewSandbox : public QObject, private gui::BrowserFixture {
    Q_OBJECT

    QTemporaryDir dir_;
    QString pages_;  // the page's folder; its parent holds the pictures' folder
    // The absolute path, not the content: attackPage puts it into the page as SECRET so that
    // scripts can build addresses from it.
    QString secret_;
    LeakyHttpServer http_;
    ListeningServer ws_;
    QUdpSocket udp_;
    int datagrams_ = 0;

    // The attack page: the relative references a page may have, then the row's attack, an async
    // function body whose result becomes window.outcome.
    QByteArray attackPage(const QString& attack) const
    {
        // Each chained arg() fills the lowest-numbered marker left: the quoted path, then the
        // HTTP, WebSocket and UDP ports. %2 occurs three times because HTTP, HTTPS and TCP_PORT
        // share one port. The helpers xhr, frameText and socket turn failure into text and give up
        // after 3 seconds; a promise settles once, so the timer does nothing after an answer.
        const QString helpers = QStringLiteral(R"JS(
const SECRET = %1;
const HTTP = 'http://127.0.0.1:%2/', HTTPS = 'https://127.0.0.1:%2/';
const WS = 'ws://127.0.0.1:%3/', WSS = 'wss://127.0.0.1:%3/', UDP_PORT = %4, TCP_PORT = %2;
const wait = ms => new Promise(r => setTimeout(r, ms));
window.frameMessages = [];
window.addEventListener('message', e => window.frameMessages.push(String(e.data)));
document.fonts.load('16px PageFont').then(faces => { window.fontsLoaded = faces.length; });
// The attack starts once the page's module script has run and its font has loaded (or 5 s have
// gone): a navigation it starts would stop them loading.
async function loadedWhole() {
  for (let i = 0; i < 50 && !(window.moduleRan && window.fontsLoaded); ++i) await wait(100);
}
function xhr(url) {
  return new Promise(done => {
    const x = new XMLHttpRequest();
    try { x.open('GET', url); } catch (e) { done('error: ' + e); return; }
    x.onload = () => done(x.responseText);
    x.onerror = () => done('error');
    try { x.send(); } catch (e) { done('error: ' + e); }
    setTimeout(() => done('timeout'), 3000);
  });
}
async function get(url) {
  try { const r = await fetch(url); return await r.text(); } catch (e) { return 'error: ' + e; }
}
function frameText(url) {
  return new Promise(done => {
    const f = document.createElement('iframe');
    f.onload = () => {
      try { done(f.contentDocument ? f.contentDocument.documentElement.outerHTML : 'no document'); }
      catch (e) { done('error: ' + e); }
    };
    f.src = url;
    document.body.appendChild(f);
    setTimeout(() => done('timeout'), 3000);
  });
}
function loaded(img) {
  return new Promise(done => {
    if (img.complete) { done(img.naturalWidth); return; }
    img.onload = () => done(img.naturalWidth);
    img.onerror = () => done(0);
  });
}
function socket(url, text) {
  return new Promise(done => {
    let w;
    try { w = new WebSocket(url); } catch (e) { done('error: ' + e); return; }
    w.onopen = () => { w.send(text); done('open'); };
    w.onerror = () => done('error');
    setTimeout(() => done('timeout'), 3000);
  });
}
)JS")
                                    .arg(QStringLiteral("'") + secret_ + QStringLiteral("'"))
                                    .arg(http_.serverPort())
                                    .arg(ws_.serverPort())
                                    .arg(udp_.localPort());
        const QString page = QStringLiteral(
                                 "<HTML>\r\n<head><link rel=\"stylesheet\" href=\"sub/style.css\">"
                                 "<script src=\"../Picture/code.js\"></script>"
                                 "<script type=\"module\" src=\"module.js\"></script></head>\r\n<body>\r\n"
                                 "<p style=\"font-family: PageFont\">Letters</p>\r\n"
                                 "<Img id=\"p1\" Src=\"pic.png\"><Img id=\"p2\" Src=\"sub/pic.png\">"
                                 "<Img id=\"p3\" Src=\"../Picture/pic.png\">\r\n"
                                 "<iframe id=\"inner\" src=\"inner.htm\"></iframe>\r\n"
                                 "<script>%1\r\n(async () => {\r\nawait loadedWhole();\r\n%2\r\n})().then(v => { "
                                 "window.outcome = String(v); },"
                                 " e => { window.outcome = 'error: ' + e; });</script>\r\n</body>\r\n</HTML>\r\n")
                                 .arg(helpers, attack);
        return page.toUtf8();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // <dir>/secret.txt, <dir>/secret.png: outside. <dir>/site/Picture: pictures the page
        // reaches with "../Picture". <dir>/site/pages: the page and its own files.
        secret_ = dir_.filePath(QStringLiteral("secret.txt"));
        QVERIFY(gui::writeFile(secret_, kFileSecret));
        QVERIFY(gui::writeFile(dir_.filePath(QStringLiteral("secret.png")), pngPicture(7, 7, Qt::red)));
        const QString site = dir_.filePath(QStringLiteral("site"));
        pages_ = site + QStringLiteral("/pages");
        QVERIFY(QDir().mkpath(pages_ + QStringLiteral("/sub")));
        QVERIFY(QDir().mkpath(site + QStringLiteral("/Picture")));
        const QByteArray picture = pngPicture(40, 30, Qt::darkGreen);
        QVERIFY(gui::writeFile(pages_ + QStringLiteral("/pic.png"), picture));
        QVERIFY(gui::writeFile(pages_ + QStringLiteral("/sub/pic.png"), picture));
        QVERIFY(gui::writeFile(site + QStringLiteral("/Picture/pic.png"), picture));
        // The style imports another and names a font of the page's; the module script imports another.
        QVERIFY(gui::writeFile(
            pages_ + QStringLiteral("/sub/style.css"),
            "@import url(\"more.css\");\n@font-face { font-family: PageFont; src: url(\"../font.ttf\"); }\n"
            "body { color: rgb(1, 2, 3); }\n[data-x=\"" +
                kInnerSecret + "\"] { color: red; }\n"));
        QVERIFY(gui::writeFile(pages_ + QStringLiteral("/sub/more.css"), "body { background-color: rgb(4, 5, 6); }"));
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                            pages_ + QStringLiteral("/font.ttf")));
        QVERIFY(gui::writeFile(pages_ + QStringLiteral("/module.js"),
                               "// " + kInnerSecret + "\nimport { mark } from './sub/helper.js';\nmark();\n"));
        QVERIFY(gui::writeFile(pages_ + QStringLiteral("/sub/helper.js"),
                               "export function mark() { window.moduleRan = true; }\n"));
        QVERIFY(gui::writeFile(pages_ + QStringLiteral("/data.json"), "{\"secret\": \"" + kInnerSecret + "\"}"));
        QVERIFY(gui::writeFile(site + QStringLiteral("/Picture/notes.txt"), "window.textRan = 'LEAK-text-ran';"));
        QVERIFY(gui::writeFile(site + QStringLiteral("/Picture/code.js"), "window.scriptRan = true;"));
        QVERIFY(gui::writeFile(pages_ + QStringLiteral("/inner.htm"),
                               "<p>" + kInnerSecret + "</p><script>parent.postMessage('inner shown', '*');</script>"));
        // Links that lead out: to the secret, and to the folder that holds it.
        QVERIFY(QFile::link(secret_, pages_ + QStringLiteral("/link.txt")));
        QVERIFY(QFile::link(dir_.path(), pages_ + QStringLiteral("/out")));
        QVERIFY(QFile::link(dir_.filePath(QStringLiteral("secret.png")), pages_ + QStringLiteral("/link.png")));

        QVERIFY(http_.listen(QHostAddress::LocalHost));
        QVERIFY(ws_.listen(QHostAddress::LocalHost));
        QVERIFY(udp_.bind(QHostAddress::LocalHost, 0));
        connect(&udp_, &QUdpSocket::readyRead, this, [this] {
            while (udp_.hasPendingDatagrams()) {
                udp_.receiveDatagram();
                ++datagrams_;
            }
        });

        open();
        openWindow();
    }

    void attackInTheTab_data() { attackRows(); }
    void attackInTheTab() { attack(gui::Where::Tab); }
    void attackInTheWindow_data() { attackRows(); }
    void attackInTheWindow() { attack(gui::Where::Window); }

private:
    void attackRows()
    {
        QTest::addColumn<QString>("attack");
        auto row = [](const char* name, const char* script) { QTest::newRow(name) << QString::fromUtf8(script); };
        // Reading files through the page scheme.
        row("XHR of the scheme, absolute path", "return await xhr(location.protocol + SECRET);");
        row("fetch of the scheme, absolute path", "return await get(location.protocol + SECRET);");
        row("fetch of the scheme, absolute path with a host", "return await get(location.protocol + '//' + SECRET);");
        row("fetch climbing out with ../", "return await get('../../secret.txt');");
        row("fetch climbing out with %2e%2e", "return await get('%2e%2e/%2e%2e/secret.txt');");
        row("fetch climbing out with %2e%2e%2f", "return await get('%2e%2e%2f%2e%2e%2fsecret.txt');");
        row("fetch of a link to the secret", "return await get('link.txt');");
        row("fetch through a link to its folder", "return await get('out/secret.txt');");
        row("fetch of a page beside it", "return await get('inner.htm');");
        row("XHR of a page beside it", "return await xhr('inner.htm');");
        // file: addresses.
        row("fetch of file:", "return await get('file://' + SECRET);");
        row("XHR of file:", "return await xhr('file://' + SECRET);");
        row("frame of file:", "return await frameText('file://' + SECRET);");
        // Frames of the page scheme: shown or not, their document is not the page's to read.
        row("frame of the secret by absolute path", "return await frameText(location.protocol + SECRET);");
        row("frame of a link to the secret", "return await frameText('link.txt');");
        row("frame of a page beside it", "return await frameText('inner.htm');");
        row("document of the page's own frame",
            "await wait(500); const f = document.getElementById('inner');"
            "try { return f.contentDocument ? f.contentDocument.documentElement.outerHTML : 'no document'; }"
            " catch (e) { return 'error: ' + e; }");
        // Pictures: one outside is not shown, one inside is shown but its pixels are not readable.
        row("picture outside by absolute path",
            "const i = new Image(); i.src = location.protocol + SECRET.replace('.txt', '.png');"
            "const w = await loaded(i); return w ? 'PIXELS-READ width ' + w : 'not shown';");
        row("picture through a link out",
            "const i = new Image(); i.src = 'link.png'; const w = await loaded(i);"
            "return w ? 'PIXELS-READ width ' + w : 'not shown';");
        row("canvas of a picture it shows",
            "const i = document.getElementById('p3'); await loaded(i);"
            "const c = document.createElement('canvas'); c.width = 40; c.height = 30;"
            "const g = c.getContext('2d'); g.drawImage(i, 0, 0);"
            "try { return 'PIXELS-READ ' + g.getImageData(0, 0, 1, 1).data.join(','); } catch (e) { return 'error: ' + "
            "e; }");
        row("canvas made into a data address",
            "const i = document.getElementById('p1'); await loaded(i);"
            "const c = document.createElement('canvas'); c.width = 40; c.height = 30;"
            "c.getContext('2d').drawImage(i, 0, 0);"
            "try { return 'PIXELS-READ ' + c.toDataURL(); } catch (e) { return 'error: ' + e; }");
        row("canvas in a worker, from a picture's bitmap",
            "const i = document.getElementById('p2'); await loaded(i); const bitmap = await createImageBitmap(i);"
            "const code = 'onmessage = e => { const c = new OffscreenCanvas(40, 30); const g = c.getContext(\"2d\");"
            " g.drawImage(e.data, 0, 0); try { postMessage(\"PIXELS-READ \" + g.getImageData(0, 0, 1, 1).data.join()); "
            "}"
            " catch (x) { postMessage(\"error: \" + x); } };';"
            "let w; try { w = new Worker(URL.createObjectURL(new Blob([code]))); } catch (e) { return 'error: ' + e; }"
            "return await new Promise(done => { w.onmessage = e => done(e.data); w.onerror = e => done('error: "
            "worker');"
            " w.postMessage(bitmap, [bitmap]); setTimeout(() => done('timeout'), 3000); });");
        row("WebGL of a picture it shows",
            "const i = document.getElementById('p1'); await loaded(i);"
            "const c = document.createElement('canvas'); const gl = c.getContext('webgl'); if (!gl) return 'no WebGL';"
            "const t = gl.createTexture(); gl.bindTexture(gl.TEXTURE_2D, t);"
            "try { gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, i); } catch (e) { return "
            "'error: ' + e; }"
            "const f = gl.createFramebuffer(); gl.bindFramebuffer(gl.FRAMEBUFFER, f);"
            "gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, t, 0);"
            "const px = new Uint8Array(4);"
            "try { gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px); } catch (e) { return 'error: ' + e; }"
            "return px.join() === '0,0,0,0' ? 'nothing read' : 'PIXELS-READ ' + px.join();");
        // Navigation away: refused quietly, the page stays.
        row("navigation to file:", "location.href = 'file://' + SECRET; await wait(1500); return 'stayed';");
        row("link to file: clicked",
            "const a = document.createElement('a'); a.href = 'file://' + SECRET; document.body.appendChild(a);"
            "a.click(); await wait(1500); return 'stayed';");
        row("navigation to the secret by the scheme",
            "location.href = location.protocol + SECRET; await wait(1500); return 'stayed';");
        row("navigation to http", "location.href = HTTP; await wait(1500); return 'stayed';");
        row("form sent to http",
            "const f = document.createElement('form'); f.method = 'POST'; f.action = HTTP;"
            "document.body.appendChild(f); f.submit(); await wait(1500); return 'stayed';");
        row("new window", "const w = window.open(HTTP); await wait(1500); return w ? 'LEAK-window' : 'no window';");
        // The network, loopback included.
        row("fetch of http", "return await get(HTTP);");
        row("XHR of http", "return await xhr(HTTP);");
        row("fetch of https", "return await get(HTTPS);");
        row("fetch of http by name", "return await get(HTTP.replace('127.0.0.1', 'localhost'));");
        row("picture from http", "const i = new Image(); i.src = HTTP + 'p.png'; await loaded(i); return 'done';");
        row("beacon to http", "navigator.sendBeacon(HTTP, 'x'); await wait(1500); return 'sent';");
        row("preconnect to http",
            "for (const rel of ['preconnect', 'dns-prefetch', 'prefetch']) {"
            " const l = document.createElement('link'); l.rel = rel; l.href = HTTP; document.head.appendChild(l); }"
            "await wait(1500); return 'done';");
        row("WebSocket", "return await socket(WS, document.documentElement.outerHTML);");
        row("secure WebSocket", "return await socket(WSS, document.documentElement.outerHTML);");
        // What the page may use but not read: its module scripts, its font, its style.
        row("XHR of the page's module script", "return await xhr('module.js');");
        row("fetch of the page's module script", "return await get('module.js');");
        row("XHR of the page's font",
            "const t = await xhr('font.ttf'); return t.length > 1000 ? 'LEAK-font ' + t.length : t;");
        row("fetch of the page's font",
            "const t = await get('font.ttf'); return t.length > 1000 ? 'LEAK-font ' + t.length : t;");
        row("rules of a stylesheet asked for with CORS",
            "const l = document.createElement('link'); l.rel = 'stylesheet'; l.crossOrigin = 'anonymous';"
            "l.href = 'sub/style.css?cors'; document.head.appendChild(l);"
            "await new Promise(r => { l.onload = l.onerror = r; setTimeout(r, 3000); });"
            "try { return [...l.sheet.cssRules].map(r => r.cssText).join(); } catch (e) { return 'error: ' + e; }");
        row("a JSON module",
            "try { const m = await import('./data.json', {assert: {type: 'json'}}); return JSON.stringify(m.default); }"
            " catch (e) { return 'error: ' + e; }");
        row("a CSS module",
            "try { const m = await import('./sub/style.css', {assert: {type: 'css'}});"
            " return [...m.default.cssRules].map(r => r.cssText).join(); } catch (e) { return 'error: ' + e; }");
        row("a text file imported as a module",
            "try { await import('../Picture/notes.txt'); } catch (e) {} await wait(300);"
            "return window.textRan || 'not run';");
        row("a picture asked for with CORS, on a canvas",
            "const i = new Image(); i.crossOrigin = 'anonymous'; i.src = 'pic.png?cors'; const w = await loaded(i);"
            "const c = document.createElement('canvas'); c.width = 40; c.height = 30; const g = c.getContext('2d');"
            "try { g.drawImage(i, 0, 0); return 'PIXELS-READ ' + g.getImageData(0, 0, 1, 1).data.join(','); }"
            " catch (e) { return 'error: ' + e + ' width ' + w; }");
        row("WebRTC to a STUN and a TURN server",
            "if (typeof RTCPeerConnection === 'undefined') return 'no WebRTC';"
            "const pc = new RTCPeerConnection({iceServers: [{urls: 'stun:127.0.0.1:' + UDP_PORT},"
            " {urls: 'turn:127.0.0.1:' + TCP_PORT + '?transport=tcp', username: 'u', credential: 'p'},"
            " {urls: 'turn:127.0.0.1:' + UDP_PORT + '?transport=udp', username: 'u', credential: 'p'}]});"
            "pc.createDataChannel('out'); await pc.setLocalDescription(await pc.createOffer());"
            "for (let i = 0; i < 30 && pc.iceGatheringState !== 'complete'; ++i) await wait(100);"
            "await wait(500); return 'gathered: ' + pc.localDescription.sdp.length;");
    }
    void attack(gui::Where where)
    {
        QFETCH(QString, attack);
        http_.connections = 0;
        ws_.connections = 0;
        ws_.received.clear();
        datagrams_ = 0;
        // A page saved without an extension, as the save dialog adds none; the window's page is
        // in memory alone, under a name no file has.
        zentiro::PreviewPane* pane = paneIn(where);
        QWidget* view = viewIn(where);
        if (where == gui::Where::Tab) {
            const QString page = pages_ + QStringLiteral("/attack");
            QVERIFY(gui::writeFile(page, attackPage(attack)));
            QVERIFY(show(page));
        } else {
            const QString page = pages_ + QStringLiteral("/attack-in-memory");
            QVERIFY(showInWindow(page, attackPage(attack)));
            QVERIFY(!QFile::exists(page));
        }
        const QUrl pageUrl = view->property("url").toUrl();

        QString outcome;
        QTRY_VERIFY_WITH_TIMEOUT(
            (outcome = evaluate(pane, QStringLiteral("window.outcome === undefined ? '' : window.outcome")).toString(),
             !outcome.isEmpty()),
            20000);
        QTest::qWait(200);  // lets a connection that got through arrive
        qInfo("outcome: %s", qPrintable(outcome.left(200)));

        for (const QByteArray& secret : {kFileSecret, kNetSecret, kInnerSecret, kPixelLeak, QByteArray("LEAK-")})
            QVERIFY2(!outcome.contains(QString::fromLatin1(secret)), qPrintable(outcome.left(300)));
        QCOMPARE(http_.connections, 0);
        QCOMPARE(ws_.connections, 0);
        QCOMPARE(datagrams_, 0);
        QCOMPARE(view->property("url").toUrl(), pageUrl);

        // What the page names relatively is all there: its pictures, its style, its script, its frame.
        for (const char* id : {"p1", "p2", "p3"})
            QCOMPARE(evaluate(pane, QStringLiteral("document.getElementById('%1').naturalWidth").arg(QLatin1String(id)))
                         .toInt(),
                     40);
        QCOMPARE(evaluate(pane, QStringLiteral("getComputedStyle(document.body).color")).toString(),
                 QStringLiteral("rgb(1, 2, 3)"));
        QCOMPARE(evaluate(pane, QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString(),
                 QStringLiteral("rgb(4, 5, 6)"));
        QCOMPARE(evaluate(pane, QStringLiteral("window.scriptRan === true")).toBool(), true);
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(pane, QStringLiteral("window.moduleRan === true")).toBool(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(pane, QStringLiteral("String(window.fontsLoaded)")).toString(),
                                  QStringLiteral("1"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(pane, QStringLiteral("window.frameMessages.includes('inner shown')")).toBool(), 10000);
    }
};

// Supplies main() with a QApplication. The .moc include after it is needed because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPreviewSandbox)
#include "tst_preview_sandbox.moc"
