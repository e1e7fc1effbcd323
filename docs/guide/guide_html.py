#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Turns the user guide, docs/guide.ru.md, into the web page installed with the program: one page,
# index.html, in UTF-8 with its style in it, and beside it every picture it shows, copied from
# docs/. Nothing in it comes from the network. The section anchors are made as GitHub makes them,
# so that a link to a section works in both places.
# Usage: guide_html.py GUIDE.md OUTPUT_FOLDER

import html
import os
import re
import shutil
import sys

import markdown

STYLE = """
body { font-family: "DejaVu Sans", "Liberation Sans", sans-serif; max-width: 52em; margin: 1em auto;
       padding: 0 1em; line-height: 1.45; color: #1a1a1a; background: #ffffff; }
h1, h2, h3 { line-height: 1.2; }
h2 { border-bottom: 1px solid #c0c0c0; padding-bottom: 0.2em; margin-top: 1.8em; }
img { max-width: 100%; border: 1px solid #c0c0c0; }
table { border-collapse: collapse; margin: 0.8em 0; }
th, td { border: 1px solid #c0c0c0; padding: 0.3em 0.5em; vertical-align: top; text-align: left; }
th { background: #eeeeee; }
code { background: #f3f3f3; padding: 0 0.2em; }
pre { background: #f3f3f3; padding: 0.5em; overflow-x: auto; }
"""


def anchor(text, separator="-"):
    """The anchor GitHub gives a heading: lower case, letters, digits, '-' and '_' kept, blanks as '-'."""
    text = re.sub(r"<[^>]+>", "", html.unescape(text)).strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", separator)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: guide_html.py GUIDE.md OUTPUT_FOLDER")
    source, out = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    converter = markdown.Markdown(extensions=["tables", "fenced_code", "sane_lists", "toc"],
                                  extension_configs={"toc": {"slugify": anchor}})
    body = converter.convert(text)
    heading = re.search(r"<h1[^>]*>(.*?)</h1>", body, re.S)
    title = re.sub(r"<[^>]+>", "", heading.group(1)) if heading else "Зентиро"

    os.makedirs(out, exist_ok=True)
    pictures = sorted(set(re.findall(r'<img[^>]*\ssrc="([^"]+)"', body)))
    folder = os.path.dirname(os.path.abspath(source))
    for picture in pictures:
        name = html.unescape(picture)
        if "/" in name or name.startswith(".") or ":" in name:
            sys.exit("the guide shows a picture that is not beside it in docs/: " + name)
        shutil.copyfile(os.path.join(folder, name), os.path.join(out, name))

    page = ("<!DOCTYPE html>\n<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n"
            '<html lang="ru">\n<head>\n<meta charset="utf-8">\n'
            '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            "<title>" + title + "</title>\n<style>" + STYLE + "</style>\n</head>\n<body>\n" + body +
            "\n</body>\n</html>\n")
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
