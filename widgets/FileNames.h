// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names between the file system and Qt. The file system holds a name as bytes, which need
// not be UTF-8 (a Windows-1251 name from an old archive is not); Qt decodes them as UTF-8 and
// turns each byte that is not into U+FFFD, so that such a name cannot be found again from its
// text. Here a name's text keeps each such byte as a character of its own, U+DC80 plus the byte
// (a lone low surrogate, which no UTF-8 decodes to), and gives the bytes back exactly. Every path
// the program keeps is text of this kind; it is shown with U+FFFD in place of each kept byte.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <string>

namespace zentiro {

// The name's bytes as the program keeps them: each valid UTF-8 sequence as its character, each
// byte of anything else (an invalid, overlong or cut-short sequence, a lone continuation byte, an
// encoded surrogate, a code point past U+10FFFF) as U+DC80 + byte.
QString fileNameText(QByteArrayView bytes);
// The bytes of a name kept by fileNameText: fileNameBytes(fileNameText(b)) == b for every b.
// Characters of other text go as UTF-8; a lone surrogate that stands for no byte goes as U+FFFD.
QByteArray fileNameBytes(const QString& name);
std::string fileNameString(const QString& name);

// The name as the page-name label, the messages and the file dialogs show it: as Qt decodes its
// bytes, U+FFFD for what is not UTF-8.
QString shownFileName(const QString& name);

// The current directory, kept as the names are; empty when it cannot be read.
QString currentFolder();
// Makes the folder the current directory, by its exact bytes; false when it cannot.
bool setCurrentFolder(const QString& folder);
// The name made absolute against the current directory, "." and ".." taken away as
// QDir::cleanPath does.
QString absoluteFileName(const QString& name);

// The file a file dialog handed back, as the file system holds it. The dialog decodes the names
// it lists and takes as Qt does (U+FFFD for what is not UTF-8), so that a name with such bytes
// comes back as text whose bytes name no file. Each part of the path that does not exist as
// given is taken as the entry of its folder that Qt decodes to it (where several do, the first in
// byte order); a part that no entry matches stays as given (a new file's name, or a name that
// will not be found).
QString fileNameOnDisk(const QString& chosen);

}  // namespace zentiro
