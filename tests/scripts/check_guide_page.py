#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The user guide's web page as made or installed: every picture it shows is a PNG file beside it,
# every link leads to one of its own headings, nothing is fetched from elsewhere, and nothing
# lies beside it that it does not show. With the Markdown guide, also that the page shows every
# picture the guide does.
# Usage: check_guide_page.py GUIDE_FOLDER [GUIDE.md]

import html.parser
import os
import re
import sys
import urllib.parse


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.pictures, self.links, self.ids, self.others = [], [], set(), []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.add(a["id"])
        if tag == "img":
            self.pictures.append(a.get("src", ""))
            if not a.get("alt"):
                self.others.append("a picture without its text: " + a.get("src", ""))
        elif tag == "a" and "href" in a:
            self.links.append(a["href"])
        for name in ("src", "href"):
            if name in a and tag not in ("img", "a"):
                self.others.append("<%s %s=%s>: the page takes nothing but its pictures" % (tag, name, a[name]))


def main():
    folder = sys.argv[1]
    failures = []
    index = os.path.join(folder, "index.html")
    if not os.path.isfile(index):
        sys.exit("missing: " + index)
    with open(index, encoding="utf-8") as f:
        text = f.read()
    page = Page()
    page.feed(text)
    failures += page.others
    if '<meta charset="utf-8">' not in text:
        failures.append("the page does not say it is UTF-8")
    for src in page.pictures:
        name = urllib.parse.unquote(src)
        path = os.path.join(folder, name)
        if urllib.parse.urlparse(src).scheme or "/" in name:
            failures.append("a picture from elsewhere: " + src)
        elif not os.path.isfile(path):
            failures.append("a picture that is not there: " + src)
        else:
            with open(path, "rb") as f:
                if f.read(8) != b"\x89PNG\r\n\x1a\n":
                    failures.append("not a PNG picture: " + src)
    for href in page.links:
        if not href.startswith("#"):
            failures.append("a link out of the guide: " + href)
        elif urllib.parse.unquote(href[1:]) not in page.ids:
            failures.append("a link to no heading: " + href)
    shown = {urllib.parse.unquote(s) for s in page.pictures}
    for name in sorted(os.listdir(folder)):
        if name != "index.html" and name not in shown:
            failures.append("beside the page but not shown by it: " + name)
    if len(sys.argv) > 2:
        with open(sys.argv[2], encoding="utf-8") as f:
            named = set(re.findall(r"!\[[^\]]*\]\(([^)\s]+)\)", f.read()))
        for name in sorted(named - shown):
            failures.append("the guide shows a picture the page does not: " + name)
    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print("the guide's page shows %d pictures, all there, and %d links, all to its headings"
          % (len(page.pictures), len(page.links)))


if __name__ == "__main__":
    main()
