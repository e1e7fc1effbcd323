// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/page/Messages.h"

#include "core/page/Cp1251.h"

namespace zentiro {

// Builds the texts the window shows from plain strings, keeping no state. A failed operation's
// message is closed by withFullStop before folderNotSyncedText adds its warning, while the preview
// refusals are fixed texts chosen by two enums.
std::string applicationTitle(std::string_view name)
{
    const auto slash = name.find_last_of('/');
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // Searched only after the folders are cut off, so a dot in a folder name can't end the title;
    // with no dot the whole name stays.
    const auto dot = name.find('.');
    std::string title(name.substr(0, dot));
    for (std::size_t i = 1; i < title.size(); ++i)
        if (title[i] >= 'A' && title[i] <= 'Z')
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
    return title;
}

std::u16string withFullStop(std::u16string_view message)
{
    std::u16string out(message);
    if (out.empty())
        return out;
    // The order is by code page byte: '!' (33) sorts before '.' (46) and stays as it is, '5' (53)
    // gets a stop.
    const int byte = unicodeToCp1251(out.back());
    if (byte < 0 || byte > '.')
        out += u'.';
    return out;
}

std::u16string folderNotSyncedText(std::u16string_view message)
{
    return withFullStop(message) +
           u"\nСтраничка записана, но папка не сброшена на диск: при отключении питания запись может пропасть.";
}

std::u16string previewRefusalText(PreviewWay way, PreviewRefusal why)
{
    const bool run = way == PreviewWay::RunPage;
    if (why == PreviewRefusal::NoFile)
        return run ? u"Чтобы прогнать этот файл, страницу нужно сначала сохранить..."
                   : u"Чтобы просмотреть этот файл, страницу нужно сначала сохранить...";
    // Any reason but NoFile ends here; the way changes only the closing sentence.
    return std::u16string(
               u"Файл странички загружен не целиком: на нулевом байте в нём (такие есть, например, в "
               u"файлах UTF-16) загрузка остановилась, и просмотр записал бы в файл только начало. ") +
           (run ? u"Чтобы прогнать страничку, её нужно сначала сохранить..."
                : u"Чтобы просмотреть страничку, её нужно сначала сохранить...");
}

}  // namespace zentiro
