// SPDX-License-Identifier: GPL-3.0-or-later
// The application's title and the full stop the error box adds to a message.

#include <gtest/gtest.h>

#include <string>

#include "core/page/Messages.h"
#include "core/page/PageFile.h"

using namespace zentiro;

TEST(Messages, ApplicationTitle)
{
    struct Case {
        std::string name;
        std::string title;
    };
    const Case cases[] = {
        {"zentiro", "zentiro"},
        {"ZENTIRO.EXE", "Zentiro"},
        {"/usr/local/bin/zentiro", "zentiro"},
        {"/opt/Apps/ZENTIRO.EXE", "Zentiro"},
        {"./build.dir/zentiro", "zentiro"},
        {"ZenTiro.tar.gz", "Zentiro"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(applicationTitle(c.name), c.title) << c.name;
}

TEST(Messages, FullStopAfterACharacterThatSortsAfterIt)
{
    struct Case {
        std::u16string message;
        std::u16string shown;
    };
    const Case cases[] = {
        {u"Stream write error", u"Stream write error."},
        {u"Cannot open file /tmp/page.htm", u"Cannot open file /tmp/page.htm."},
        {u"Cannot create file Странички/Begin.Htm", u"Cannot create file Странички/Begin.Htm."},
        {u"Ошибка", u"Ошибка."},
        {u"file 12", u"file 12."},
        {u"a/", u"a/."},
        {u"done.", u"done."},
        {u"done!", u"done!"},
        {u"done ", u"done "},
        {u"a,", u"a,"},
        {u"a-", u"a-"},
        {u"", u""},
        // Outside the code page the character is written as a reference, which ends in ";".
        {u"日", u"日."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withFullStop(c.message), c.shown);
}

TEST(Messages, FileErrorMessages)
{
    EXPECT_EQ(fileErrorMessage(FileError::CannotOpen, "/tmp/a.htm"), "Cannot open file /tmp/a.htm");
    EXPECT_EQ(fileErrorMessage(FileError::CannotCreate, "x"), "Cannot create file x");
    EXPECT_EQ(fileErrorMessage(FileError::StreamWriteError, "x"), "Stream write error");
    EXPECT_EQ(fileErrorMessage(FileError::None, "x"), "");
}

TEST(Messages, PreviewRefusals)
{
    EXPECT_EQ(previewRefusalText(PreviewWay::RunPage, PreviewRefusal::NoFile),
              u"Чтобы прогнать этот файл, страницу нужно сначала сохранить...");
    EXPECT_EQ(previewRefusalText(PreviewWay::BrowserTab, PreviewRefusal::NoFile),
              u"Чтобы просмотреть этот файл, страницу нужно сначала сохранить...");
    // A file cut short: the box says why, and what to do, for either way in.
    for (PreviewWay way : {PreviewWay::RunPage, PreviewWay::BrowserTab}) {
        const std::u16string text = previewRefusalText(way, PreviewRefusal::FileCutShort);
        EXPECT_NE(text.find(u"загружен не целиком"), std::u16string::npos);
        EXPECT_NE(text.find(u"нулевом байте"), std::u16string::npos);
        EXPECT_NE(text.find(u"нужно сначала сохранить..."), std::u16string::npos);
        EXPECT_NE(text, previewRefusalText(way, PreviewRefusal::NoFile));
    }
    EXPECT_NE(previewRefusalText(PreviewWay::RunPage, PreviewRefusal::FileCutShort).find(u"прогнать"),
              std::u16string::npos);
    EXPECT_NE(previewRefusalText(PreviewWay::BrowserTab, PreviewRefusal::FileCutShort).find(u"просмотреть"),
              std::u16string::npos);
}
