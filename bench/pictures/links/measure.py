#!/usr/bin/env python3
"""Measures what the app reads off the link pictures that make_pictures.py painted.

    bench/pictures/links/measure.py [--no-cli] PICTURE_DIR [READ_PICTURES]

READ_PICTURES is the build's bench/read_pictures (build/default/bench/read_pictures by
default): the import's own loading, recognition and extraction. For every picture
holding a link it counts the link proposed letter for letter (exact) apart from one
proposed cut or wrong; a picture holding none counts a link proposed there as wrong.
It also runs `OMP_THREAD_LIMIT=1 tesseract FILE -`, counts the pictures whose link that
command reads letter for letter (its rows joined, spaces left out: the most a reading of
its text could find), and counts the lines it reads with a link, a date or a time in
them that the app's text lacks (--no-cli leaves the command out).

Pictures made with --random also give their service, face, size and rows in truth.tsv:
the links are then counted by each of those too.
"""

import collections
import difflib
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_READER = os.path.join(HERE, "..", "..", "..", "build", "default", "bench", "read_pictures")

MONTHS = r"(jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*"
FACT = re.compile(
    r"(://|www\.|\b[a-z0-9-]+(\.[a-z0-9-]+)+/\S"                      # a link
    r"|\b\d{1,2}[:.]\d{2}\b|\b\d{1,2}\s?[ap]\.?m\b"                   # a time
    r"|\b\d{1,2}(st|nd|rd|th)?\s+" + MONTHS + r"|\b" + MONTHS + r"\s+\d{1,2}\b"  # a date in words
    r"|\b\d{1,2}[./]\d{1,2}[./]\d{2,4}\b)",                            # a date in digits
    re.IGNORECASE)


def normal_url(text):
    """The link as compared: escapes in one case, the scheme left out where the
    picture shows none, no trailing slash."""
    text = re.sub(r"%[0-9a-fA-F]{2}", lambda m: m.group(0).upper(), text.strip())
    return text.rstrip("/")


def same_link(proposed, truth):
    if not proposed:
        return False
    if "://" not in truth:
        proposed = proposed.split("://", 1)[-1]
    return normal_url(proposed) == normal_url(truth)


def squashed(text):
    return re.sub(r"\s+", " ", text).strip().lower()


def held(line, app_lines):
    """Whether the app's text holds the command line's line: in one of its rows (a row
    may hold more pieces), read the same or all but a letter or two."""
    want = squashed(line)
    best = 0.0
    for row in app_lines:
        have = squashed(row)
        if want in have:
            return True
        matcher = difflib.SequenceMatcher(None, want, have, autojunk=False)
        blocks = sum(b.size for b in matcher.get_matching_blocks())
        best = max(best, blocks / max(1, len(want)))
    return best >= 0.7


def holds_link(lines, link):
    """Whether the command line's text holds the link letter for letter, rows joined and
    spaces left out, without the scheme, which a reading puts back."""
    unbroken = re.sub(r"\s+", "", "".join(lines))
    return link.split("://", 1)[-1] in unbroken


def tesseract_lines(path):
    env = dict(os.environ, OMP_THREAD_LIMIT="1")
    out = subprocess.run(["tesseract", path, "-"], capture_output=True, text=True, env=env).stdout
    return [line for line in out.splitlines() if line.strip()]


def table(title, per_key):
    print()
    print(f"| {title} | pictures | with a link | exact | cut or wrong | none | CLI reads it | CLI lines with a fact | missing |")
    print("|---|---|---|---|---|---|---|---|---|")
    total = collections.Counter()
    for key in sorted(per_key, key=lambda k: (len(str(k)), str(k))):
        c = per_key[key]
        total.update(c)
        print(f"| {key} | {c['pictures']} | {c['with link']} | {c['exact']} | {c['cut or wrong']} | {c['none']} | "
              f"{c['cli exact']} | {c['cli fact lines']} | {c['missing']} |")
    c = total
    share = 100.0 * c["exact"] / max(1, c["with link"])
    cli_share = 100.0 * c["cli exact"] / max(1, c["with link"])
    print(f"| all | {c['pictures']} | {c['with link']} | {c['exact']} ({share:.0f} %) | {c['cut or wrong']} | "
          f"{c['none']} | {c['cli exact']} ({cli_share:.0f} %) | {c['cli fact lines']} | {c['missing']} |")


def main():
    args = sys.argv[1:]
    cli = "--no-cli" not in args
    args = [a for a in args if a != "--no-cli"]
    if not args:
        sys.exit(__doc__)
    folder = args[0]
    reader = args[1] if len(args) > 1 else DEFAULT_READER
    truth = []
    with open(os.path.join(folder, "truth.tsv"), encoding="utf-8") as f:
        for row in f:
            fields = row.rstrip("\n").split("\t")
            truth.append(fields)
    files = [os.path.join(folder, fields[0]) for fields in truth]
    out = subprocess.run([reader] + files, capture_output=True, text=True).stdout.splitlines()
    read = {os.path.basename(json.loads(line)["file"]): json.loads(line) for line in out if line.startswith("{")}

    columns = ["kind", "service", "face", "size", "rows"]
    per = {column: collections.defaultdict(lambda: collections.Counter()) for column in columns}
    for fields in truth:
        name, kind, link = fields[:3]
        keys = dict(zip(columns, [kind] + fields[3:]))
        found = read.get(name, {})
        url = found.get("url", "")
        app_lines = found.get("lines", [])
        counts = collections.Counter()
        counts["pictures"] += 1
        if link != "-":
            counts["with link"] += 1
            if same_link(url, link):
                counts["exact"] += 1
            elif url:
                counts["cut or wrong"] += 1
                print(f"{name}: proposed {url}\n    picture {link}")
            else:
                counts["none"] += 1
                print(f"{name}: proposed no link\n    picture {link}")
        elif url:
            counts["cut or wrong"] += 1
            print(f"{name}: proposed {url} where the picture holds no link")
        if cli:
            cli_lines = tesseract_lines(os.path.join(folder, name))
            if link != "-" and holds_link(cli_lines, link):
                counts["cli exact"] += 1
            for line in cli_lines:
                if FACT.search(line):
                    counts["cli fact lines"] += 1
                    if not held(line, app_lines):
                        counts["missing"] += 1
                        print(f"{name}: the app's text lacks {line!r}")
        for column, key in keys.items():
            per[column][key].update(counts)
    for column in columns:
        if per[column]:
            table(column, per[column])


if __name__ == "__main__":
    main()
