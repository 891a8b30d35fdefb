#!/usr/bin/env python3
"""usage: check_links.py FOLDER... : checks that every link of the HTML and
Markdown files in each folder resolves; prints the problems and a count,
exits 1 when there is one."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import links  # noqa: E402

bad = 0
for folder in sys.argv[1:]:
    problems, count = links.check_folder(folder, {".htm", ".html", ".md", ".markdown"})
    for problem in problems:
        print(problem)
    print(f"{folder}: {count} links, {len(problems)} broken")
    bad += len(problems)
sys.exit(1 if bad else 0)
