#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Every file that git tracks has the licence line at its top, in its format's comment, or is
# exempt as tools/add_spdx.sh lists (the two share their rules); names each file without it, and
# each file of a kind that has no rule yet. Skipped where the tree is no git checkout.
# Usage: check_spdx.sh SOURCE_DIR
set -u
exec bash "$1/tools/add_spdx.sh" --check
