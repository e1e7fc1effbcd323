/*
 * Checks that a line appended to empty PageLines ends in CRLF.
 */
#include <gtest/gtest.h>
#include "editor/core/PageLines.h"
TEST(PageLinesSmoke, AppendToNoLines)
{
    zentiro::PageLines p;
    p.appendLine("<HTML>");
    EXPECT_EQ(p.text(), "<HTML>\r\n");
    EXPECT_EQ(p.count(), 1u);
}
