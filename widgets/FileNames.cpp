// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FileNames.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringView>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text/PageCodec.h"

namespace zentiro {

namespace {

// U+DC80 ... U+DCFF stand for the bytes 0x80 ... 0xFF that are no part of a UTF-8 character.
constexpr char16_t kKeptByteBase = 0xDC00;
constexpr char16_t kFirstKeptByte = 0xDC80;
constexpr char16_t kLastKeptByte = 0xDCFF;

// The length of the valid UTF-8 sequence that `rest` starts with, its code point in `code`; 0 where
// it starts with none. Valid means as Unicode has it: the shortest form, no surrogate, at most
// U+10FFFF.
qsizetype validSequence(QByteArrayView rest, char32_t& code)
{
    const auto byte = [&rest](qsizetype i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    qsizetype length = 0;
    // The range of the second byte; those after it are 0x80 ... 0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // below: an overlong form
        if (lead == 0xED)
            high = 0x9F;  // above: a surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;  // below: an overlong form
        if (lead == 0xF4)
            high = 0x8F;  // above: past U+10FFFF
    } else {
        return 0;  // a continuation byte, an overlong lead (C0, C1) or no lead at all (F5 ... FF)
    }
    if (rest.size() < length)
        return 0;
    code = lead & (0x7F >> length);
    for (qsizetype i = 1; i < length; ++i) {
        const unsigned char next = byte(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    return length;
}

void appendUtf8(QByteArray& bytes, char32_t code)
{
    std::string out;
    zentiro::appendUtf8(out, code);
    bytes.append(out.data(), static_cast<qsizetype>(out.size()));
}

bool exists(const QByteArray& path)
{
    struct stat status;
    return !path.isEmpty() && ::lstat(path.constData(), &status) == 0;
}

// The entry of the folder (its path ending in '/', or empty for the current directory) whose name
// Qt decodes to `shown`, the first in byte order; empty when there is none.
QByteArray entryShownAs(const QByteArray& folder, QStringView shown)
{
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return {};
    QByteArray found;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (QFile::decodeName(name) == shown && (found.isEmpty() || name < found))
            found = name;
    }
    ::closedir(dir);
    return found;
}

}  // namespace

QString fileNameText(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t code = 0;
        const qsizetype length = validSequence(bytes.sliced(at), code);
        if (length == 0) {
            text += QChar(char16_t(kKeptByteBase + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        if (QChar::requiresSurrogates(code)) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(char16_t(code));
        }
        at += length;
    }
    return text;
}

QByteArray fileNameBytes(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            appendUtf8(bytes, QChar::surrogateToUcs4(unit, name.at(i + 1).unicode()));
            ++i;
        } else if (unit >= kFirstKeptByte && unit <= kLastKeptByte) {
            bytes += char(unit - kKeptByteBase);
        } else if (QChar::isSurrogate(unit)) {
            appendUtf8(bytes, 0xFFFD);
        } else {
            appendUtf8(bytes, unit);
        }
    }
    return bytes;
}

std::string fileNameString(const QString& name)
{
    return fileNameBytes(name).toStdString();
}

QString shownFileName(const QString& name)
{
    return QFile::decodeName(fileNameBytes(name));
}

QString currentFolder()
{
    char* folder = ::getcwd(nullptr, 0);
    if (!folder)
        return {};
    const QString text = fileNameText(folder);
    std::free(folder);
    return text;
}

bool setCurrentFolder(const QString& folder)
{
    return !folder.isEmpty() && ::chdir(fileNameBytes(folder).constData()) == 0;
}

QString absoluteFileName(const QString& name)
{
    if (name.isEmpty())
        return name;
    return QDir::cleanPath(name.startsWith(QLatin1Char('/')) ? name : currentFolder() + QLatin1Char('/') + name);
}

QString fileNameOnDisk(const QString& chosen)
{
    const QByteArray given = fileNameBytes(chosen);
    if (exists(given))
        return fileNameText(given);
    QByteArray path;
    const QList<QStringView> parts = QStringView(chosen).split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            path += '/';
        const QStringView part = parts.at(i);
        const QByteArray asGiven = fileNameBytes(part.toString());
        if (part.isEmpty() || part == u"." || part == u".." || exists(path + asGiven)) {
            path += asGiven;
            continue;
        }
        const QByteArray entry = entryShownAs(path, part);
        path += entry.isEmpty() ? asGiven : entry;
    }
    return fileNameText(path);
}

}  // namespace zentiro
