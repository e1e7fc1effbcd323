// SPDX-License-Identifier: GPL-3.0-or-later
// File names between the file system and Qt: every byte string comes back from its text exactly,
// valid UTF-8 is decoded as Qt decodes it, each other byte is kept as a character of its own and
// shown as Qt shows it; the current directory is changed and read by its bytes; a name a file
// dialog hands back (decoded by Qt, U+FFFD for each byte that is not UTF-8) is found on disk.

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "ByteNames.h"
#include "widgets/FileNames.h"

using namespace bytenames;
using zentiro::fileNameBytes;
using zentiro::fileNameText;

namespace {

// The text of code units, for the expected texts: kept bytes (U+DC80 ...) written as they are.
QString units(std::initializer_list<char16_t> list)
{
    QString text;
    for (const char16_t unit : list)
        text += QChar(unit);
    return text;
}

// Whether the text keeps a byte: a low surrogate U+DC80 ... U+DCFF that is no half of a pair.
bool keepsAByte(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit >= 0xDC80 && unit <= 0xDCFF && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            return true;
    }
    return false;
}

}  // namespace

class TestFileNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each byte alone and between two letters: a byte below 0x80 is its character, any other is
    // kept as U+DC80 + byte; all come back.
    void everyByteValueComesBack()
    {
        for (int value = 1; value < 256; ++value) {
            const QByteArray alone(1, char(value));
            const QString text = fileNameText(alone);
            QCOMPARE(text, QString(QChar(char16_t(value < 0x80 ? value : 0xDC00 + value))));
            QCOMPARE(fileNameBytes(text), alone);
            const QByteArray between = "a" + alone + "z";
            QCOMPARE(fileNameBytes(fileNameText(between)), between);
        }
    }

    void namesAreDecodedOrKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("Cyrillic in UTF-8") << QByteArray("страничка.htm") << QStringLiteral("страничка.htm");
        QTest::newRow("Windows-1251") << QByteArray("\xF1\xF2\xF0.htm")
                                      << units({0xDCF1, 0xDCF2, 0xDCF0, '.', 'h', 't', 'm'});
        QTest::newRow("lone continuation byte") << QByteArray("a\x80z") << units({'a', 0xDC80, 'z'});
        QTest::newRow("continuation bytes after a character")
            << QByteArray("\xD0\xBF\xBF\xBF") << units({u'п', 0xDCBF, 0xDCBF});
        QTest::newRow("overlong slash, 2 bytes") << QByteArray("\xC0\xAF") << units({0xDCC0, 0xDCAF});
        QTest::newRow("overlong C1") << QByteArray("\xC1\xBF") << units({0xDCC1, 0xDCBF});
        QTest::newRow("overlong slash, 3 bytes") << QByteArray("\xE0\x80\xAF") << units({0xDCE0, 0xDC80, 0xDCAF});
        QTest::newRow("overlong slash, 4 bytes")
            << QByteArray("\xF0\x80\x80\xAF") << units({0xDCF0, 0xDC80, 0xDC80, 0xDCAF});
        QTest::newRow("encoded U+DC80, as a kept byte is")
            << QByteArray("\xED\xB2\x80") << units({0xDCED, 0xDCB2, 0xDC80});
        QTest::newRow("encoded high surrogate") << QByteArray("\xED\xA0\x80") << units({0xDCED, 0xDCA0, 0xDC80});
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << units({0xDCF4, 0xDC90, 0xDC80, 0xDC80});
        QTest::newRow("no lead byte at all")
            << QByteArray("\xF5\xF8\xFE\xFF") << units({0xDCF5, 0xDCF8, 0xDCFE, 0xDCFF});
        QTest::newRow("cut short before a letter") << QByteArray("\xE2\x82x") << units({0xDCE2, 0xDC82, 'x'});
        QTest::newRow("cut short at the end") << QByteArray("a\xF0\x9F\x98") << units({'a', 0xDCF0, 0xDC9F, 0xDC98});
        QTest::newRow("a lead byte before a character") << QByteArray("\xD0\xD0\xBF") << units({0xDCD0, u'п'});
        QTest::newRow("largest two-byte, smallest three-byte")
            << QByteArray("\xDF\xBF\xE0\xA0\x80") << units({0x07FF, 0x0800});
        QTest::newRow("last before the surrogates, first after")
            << QByteArray("\xED\x9F\xBF\xEE\x80\x80") << units({0xD7FF, 0xE000});
        QTest::newRow("four bytes: a pair") << QByteArray("\xF0\x9F\x98\x80") << units({0xD83D, 0xDE00});
        QTest::newRow("U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF") << units({0xDBFF, 0xDFFF});
        QTest::newRow("U+FFFD itself") << QByteArray("\xEF\xBF\xBD") << units({0xFFFD});
    }
    // The text of the bytes, the bytes of the text, and the name as shown: as Qt decodes the bytes.
    void namesAreDecodedOrKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(fileNameText(bytes), text);
        QCOMPARE(fileNameBytes(text), bytes);
        QCOMPARE(zentiro::shownFileName(text), QFile::decodeName(bytes));
    }

    // Against Qt's own decoder: valid UTF-8 (what Qt decodes and encodes back alike) is decoded
    // the same; anything else keeps at least one byte, and every string comes back.
    void randomBytesComeBack()
    {
        QRandomGenerator random(20240517);
        const QByteArray often(
            "\x80\xBF\xC0\xC2\xD0\xDF\xE0\xED\xEF\xF0\xF4\xF5\xFF"
            "a/.");
        for (int round = 0; round < 50000; ++round) {
            QByteArray bytes;
            const int length = random.bounded(13);
            for (int i = 0; i < length; ++i)
                bytes += random.bounded(2) ? often.at(random.bounded(int(often.size()))) : char(random.bounded(1, 256));
            const QString text = fileNameText(bytes);
            QCOMPARE(fileNameBytes(text), bytes);
            const bool valid = QString::fromUtf8(bytes).toUtf8() == bytes;
            if (valid)
                QCOMPARE(text, QString::fromUtf8(bytes));
            else
                QVERIFY2(keepsAByte(text), bytes.toHex().constData());
        }
    }

    // Text that no name gives: a lone surrogate that stands for no byte goes as U+FFFD; a high
    // surrogate before a kept byte makes a pair with it.
    void otherTextGoesAsUtf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("lone high surrogate") << units({'a', 0xD800, 'z'}) << QByteArray("a\xEF\xBF\xBDz");
        QTest::newRow("low surrogate below the kept bytes") << units({0xDC7F}) << QByteArray("\xEF\xBF\xBD");
        QTest::newRow("low surrogate above the kept bytes") << units({0xDD00}) << QByteArray("\xEF\xBF\xBD");
        QTest::newRow("high surrogate and U+DC80") << units({0xD800, 0xDC80}) << QByteArray("\xF0\x90\x82\x80");
    }
    void otherTextGoesAsUtf8()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(fileNameBytes(text), bytes);
    }

    // A folder named in Windows-1251 becomes the current directory by its bytes, is read back so,
    // and names relative to it are made absolute in it.
    void theCurrentFolderGoesByItsBytes()
    {
        QTemporaryDir top;
        const EmptiedAtEnd emptied{QFile::encodeName(top.path())};
        const QByteArray folder = QFile::encodeName(top.path()) + '/' + kFolder;
        QVERIFY(makeFolder(folder));
        const QString before = QDir::currentPath();
        QVERIFY(zentiro::setCurrentFolder(fileNameText(folder)));
        const QByteArray now = currentFolderBytes();
        const QString current = zentiro::currentFolder();
        const QString absolute = zentiro::absoluteFileName(fileNameText("sub/../\xF1\xF2\xF0.htm"));
        QVERIFY(!zentiro::setCurrentFolder(fileNameText(folder + "/missing")));
        const QByteArray still = currentFolderBytes();
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(now, folder);
        QCOMPARE(still, folder);
        QCOMPARE(fileNameBytes(current), folder);
        QCOMPARE(fileNameBytes(absolute), folder + "/\xF1\xF2\xF0.htm");
        QCOMPARE(zentiro::absoluteFileName(QStringLiteral("/a/./b/../c")), QStringLiteral("/a/c"));
    }

    // A name handed back by a file dialog, as Qt decodes it, in a folder holding a page named in
    // Windows-1251, a folder so named with a page in it, two names Qt decodes alike and a page in
    // UTF-8; what it stands for on disk.
    void aDialogsAnswerIsFoundOnDisk_data()
    {
        QTest::addColumn<QByteArray>("answer");  // the bytes whose decoding by Qt the dialog gives
        QTest::addColumn<QByteArray>("found");   // empty: none
        QTest::newRow("a name in UTF-8") << QByteArray("страничка.htm") << QByteArray("страничка.htm");
        QTest::newRow("a page named in Windows-1251")
            << QByteArray("\xF1\xF2\xF0.htm") << QByteArray("\xF1\xF2\xF0.htm");
        QTest::newRow("a page in a folder so named")
            << QByteArray("\xEF\xE0\xEF/\xE8.htm") << QByteArray("\xEF\xE0\xEF/\xE8.htm");
        QTest::newRow("a new page in that folder")
            << QByteArray("\xEF\xE0\xEF/new.htm") << QByteArray("\xEF\xE0\xEF/new.htm");
        QTest::newRow("two decoded alike: the first in byte order")
            << QByteArray("\xC1z.htm") << QByteArray("\xC0z.htm");
        // Nothing found: the answer's own bytes, as Qt decoded them.
        QTest::newRow("no such page") << QByteArray("\xF1\xF2\xF0.txt") << QByteArray();
        QTest::newRow("in no such folder") << QByteArray("\xE0\xE0/\xF1\xF2\xF0.htm") << QByteArray();
        QTest::newRow("with . and ..") << QByteArray("./\xEF\xE0\xEF/../\xF1\xF2\xF0.htm")
                                       << QByteArray("./\xEF\xE0\xEF/../\xF1\xF2\xF0.htm");
    }
    void aDialogsAnswerIsFoundOnDisk()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, found);
        QTemporaryDir top;
        const QByteArray root = QFile::encodeName(top.path()) + '/';
        const EmptiedAtEnd emptied{root};
        for (const char* file : {"\xF1\xF2\xF0.htm", "страничка.htm", "\xC0z.htm", "\xC1z.htm"})
            QVERIFY(makeFile(root + file));
        QVERIFY(makeFolder(root + "\xEF\xE0\xEF"));
        QVERIFY(makeFile(root + "\xEF\xE0\xEF/\xE8.htm"));
        const QString shown = QFile::decodeName(root + answer);
        const QByteArray onDisk = fileNameBytes(zentiro::fileNameOnDisk(shown));
        // A name kept exactly (as the program keeps it) is found as it is.
        const QByteArray kept = fileNameBytes(zentiro::fileNameOnDisk(fileNameText(root + "\xC1z.htm")));
        QCOMPARE(onDisk, found.isEmpty() ? shown.toUtf8() : root + found);
        QCOMPARE(kept, root + "\xC1z.htm");
    }
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "tst_file_names.moc"
