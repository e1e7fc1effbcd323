// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The codec of a page's charset, for the page lines and every place where Unicode text becomes
// page bytes. Windows-1251 and UTF-8 are the core's own; another single-byte charset becomes a
// table read once from the toolkit's converter; the East Asian multi-byte charsets are decoded by
// the converter itself. A name the converter does not know gives Windows-1251. A codec, once
// made, lives for the rest of the run.

#include <string>
#include <string_view>

#include "core/text/PageCodec.h"

namespace zentiro {

const PageCodec& codecForCharset(const std::string& name);

// The codec a page is read in, from its first bytes: its byte-order mark, else its declaration,
// else Windows-1251.
const PageCodec& codecForPage(std::string_view firstBytes);

}  // namespace zentiro
