# SPDX-License-Identifier: GPL-3.0-or-later
# The page shapes ./bench.sh measures, sourced by it. Each shape NAME has a maker
# `make_page_NAME FILE` and a label `label_NAME`; bench.sh measures every shape named in SHAPES.
#
# A new shape: define make_page_NAME and label_NAME here, and bench.sh adds it to SHAPES by itself.

# cycled_page FILE COUNT FORMAT FIRST LAST PART...: COUNT lines, each printed with the awk FORMAT
# and ended by CR LF: FIRST, then the PARTs in turn (the second part first), then LAST.
cycled_page() {
  local file=$1 count=$2 format=$3 first=$4 last=$5; shift 5
  awk -v count="$count" -v format="$format\r\n" -v first="$first" -v last="$last" 'BEGIN {
    parts = ARGC - 1
    for (j = 0; j < parts; j++) s[j] = ARGV[j + 1]
    printf format, first
    for (i = 1; i < count - 1; i++) printf format, s[i % parts]
    printf format, last
  }' "$@" >"$file"
}

# The page the benchmarks always had: 1,000,000 lines of 48 bytes and CR LF (50 MB), unclosed
# tags of three kinds, "<HTML>" first and the closing line last.
label_current="50 MB page, 1M lines of 48 bytes"
make_page_current() {
  cycled_page "$1" 1000000 '%-48s' '<HTML>' '</HTML>' \
    '<Font Size="3"> <Font Color="Red"> <H1 Align=Lef' \
    '<A Href="index.htm"> Main page of the site </A><' \
    '<HR Color="Black" Size=0 Width=0 </HR> <Br><Br> '
}

# The yardstick for the costs per line: 500,000 lines of 98 bytes and CR LF (50 MB).
label_lines100="50 MB page, 500K lines of 100 bytes"
make_page_lines100() {
  cycled_page "$1" 500000 '%-98.98s' '<HTML>' '</HTML>' \
    '<P><Font Color="Red" Size="3">A paragraph of the page, in words of several lengths</Font></P>' \
    '<A Href="index.htm">Main page</A> <Img Src="photo.gif" Width=100 Height=80> <Br> <!-- a note -->'
}

# One line of 50 MB, no line break anywhere.
label_longline="one 50 MB line"
make_page_longline() {
  awk 'BEGIN {
    u = "<Font Color=\"Red\"><A Href=\"i.htm\">link</A></Font> "
    for (i = 0; i < 1000000; i++) printf "%s", u
  }' >"$1"
}

# 1,000,000 lines of 198 bytes of dense markup and CR LF (200 MB): tags and quoted values with
# hardly a blank, every kind the colours know (comments, entities, names, values).
label_dense="200 MB page, 1M lines of 200-byte markup"
make_page_dense() {
  awk 'BEGIN {
    u = "<TD><Font Color=\"#FF0000\" Size=\"3\"><A Href=\"page%06d.htm\"><B>&#26085;&amp;</B></A></Font></TD><!--c-->"
    for (i = 0; i < 1000000; i++) {
      line = sprintf(u, i) sprintf(u, i + 1)
      printf "%-198.198s\r\n", line
    }
  }' >"$1"
}

# 1,000,000 closing lines "</HTML>" (9 MB): all of them emptied by the closing-line scan.
label_closing="1M closing lines (9 MB)"
make_page_closing() {
  awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "</HTML>\r\n" }' >"$1"
}

# 1,000,000 lines of Cyrillic text in UTF-8 (about 65 MB), declared so in its first line
# (`<meta charset="utf-8">`): most characters two bytes, the code view decoding every line it shows.
# In this page the keystrokes of the shape rows are Cyrillic letters.
label_utf8="65 MB UTF-8 page, 1M lines of Cyrillic text"
make_page_utf8() {
  cycled_page "$1" 1000000 '%s' '<meta charset="utf-8">' '</HTML>' \
    '<H1 Align=Left>Главная страница сайта</H1>' \
    '<A Href="index.htm"> На главную страницу </A><Br>' \
    '<p>Съешь же ещё этих мягких булок</p>'
}

# 1,000,000 lines of UTF-8 text as people write it (79 MB), declared so in its first line:
# Hebrew with its points and Arabic with its vowels in runs written right to left inside markup,
# and letters with combining marks (a decomposed «й», «ё» and «é»), in every line. The keystrokes
# of the shape rows are Cyrillic letters here too.
label_scripts="79 MB UTF-8 page, 1M lines of Hebrew, Arabic and combining marks"
make_page_scripts() {
  cycled_page "$1" 1000000 '%s' '<meta charset="utf-8">' '</HTML>' \
    '<H1 Align=Right>שָׁלוֹם עוֹלָם</H1> <i>été ёж</i>' \
    '<p dir="rtl">مَرْحَبًا بِالْعَالَمِ</p> <b>йод</b>' \
    '<A Href="index.htm">Главная</A> <span>עִבְרִית 123 عربي</span> й'
}

# 20 MB of the same well-formed paragraphs.
make_preview_wellformed20() { make_preview_wellformed "$1" 20000000; }

# The pages for the preview: 5 MB of well-formed paragraphs (or as many bytes as the second
# argument says), and 5 MB of unclosed nested tags
# (the lines of the current page: <Font> and <H1> opened on every third line, never closed).
make_preview_wellformed() {
  awk -v size="${2:-5000000}" 'BEGIN {
    printf "<HTML>\r\n<Head><Title>Benchmark</Title></Head>\r\n<Body BgColor=\"Silver\">\r\n"
    while (n < size) {
      s = sprintf("<P><Font Color=\"Red\" Size=\"3\">Paragraph %d of the page, some words to lay out.</Font> <A Href=\"index.htm\">Main page</A></P>\r\n", i++)
      printf "%s", s; n += length(s)
    }
    printf "</Body>\r\n</HTML>\r\n"
  }' >"$1"
}
make_preview_unclosed() {
  make_page_current "$1.all" && head -c 5000000 "$1.all" >"$1" && rm -f "$1.all"
}

# The page for replace all: the page the benchmarks always had (1M lines of 48 bytes, 50 MB), but
# a tenth of its lines name the word replaced ("Main"), 100,000 matches. Not a shape of its own.
label_replace="50 MB page, 1M lines of 48 bytes, every tenth naming the word"
make_replace_page() {
  cycled_page "$1" 1000000 '%-48s' '<HTML>' '</HTML>' \
    '<A Href="index.htm"> Main page of the site </A><' \
    '<Font Size="3"> <Font Color="Red"> <H1 Align=Lef' \
    '<HR Color="Black" Size=0 Width=0 </HR> <Br><Br> ' \
    '<Font Size="3"> <Font Color="Red"> <H1 Align=Lef' \
    '<HR Color="Black" Size=0 Width=0 </HR> <Br><Br> ' \
    '<Font Size="3"> <Font Color="Red"> <H1 Align=Lef' \
    '<HR Color="Black" Size=0 Width=0 </HR> <Br><Br> ' \
    '<Font Size="3"> <Font Color="Red"> <H1 Align=Lef' \
    '<HR Color="Black" Size=0 Width=0 </HR> <Br><Br> ' \
    '<P>A paragraph of the page, and nothing else    '
}

# The hard pages, driven from outside only (bench.sh's group "hard"): each a maker
# `make_hard_NAME FILE` and a label `label_hard_NAME`.

# 10,000,000 lines of one byte each and CR LF (30 MB): the cost of a line itself.
label_hard_onebyte="10M lines of one byte (30 MB)"
make_hard_onebyte() {
  awk 'BEGIN { for (i = 0; i < 10000000; i++) printf "%c\r\n", 97 + i % 26 }' >"$1"
}

# A 50 MB page that is one unclosed comment: "<!--" on the first line, then markup to the end.
label_hard_comment="50 MB page, one unclosed comment"
make_hard_comment() {
  { printf '<HTML>\r\n<!-- a comment never closed\r\n'; make_page_current /dev/stdout | tail -n +2; } >"$1"
}

# One line of 30 MB of UTF-8, Cyrillic text and emoji, declared so at its start.
label_hard_utf8line="one 30 MB UTF-8 line of Cyrillic and emoji"
make_hard_utf8line() {
  awk 'BEGIN {
    printf "<meta charset=\"utf-8\">"
    u = "<p>Съешь же ещё этих мягких булок 😀👍🏽 да выпей чаю 🇷🇺</p> "
    for (i = 0; i < 277778; i++) printf "%s", u  # 108 bytes each
  }' >"$1"
}

# A page of 1 GB: the lines of the 200 MB page of dense markup five times over.
label_hard_huge="1 GB page, 5M lines of 200-byte markup"
make_hard_huge() {
  make_page_dense "$1.part" && for i in 1 2 3 4 5; do cat "$1.part"; done >"$1" && rm -f "$1.part"
}
