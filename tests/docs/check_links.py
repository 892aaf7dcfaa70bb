#!/usr/bin/python3
"""Every relative link in the project's Markdown pages leads somewhere.

usage: check_links.py ROOT

Reads README.md, CONTRIBUTING.md and docs/*.md under ROOT. A relative link must name a file or
folder that exists; a link with an #anchor into a Markdown page (or a bare #anchor into its own
page) must name one of that page's headings, slugged as GitHub slugs them. Links with a scheme
(https:, mailto:) are left alone. Each broken link is printed as FILE:LINE: and the exit status
is 1 if there is any.
"""
import glob
import os
import re
import sys
import urllib.parse

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
# A code span: a run of backticks, its text (no blank line inside), the same run again.
CODE_SPAN = re.compile(r"(?<!`)(`+)(?!`)((?:(?!\n\s*\n).)+?)(?<!`)\1(?!`)", re.DOTALL)
# [text](target "title") and ![alt](target); the text may hold one level of brackets and
# may run over several lines.
INLINE_LINK = re.compile(r"!?\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\(\s*(<[^>\n]*>|[^)\s]+)"
                         r"(?:\s+(?:\"[^\"]*\"|'[^']*'|\([^)]*\)))?\s*\)")
REFERENCE_USE = re.compile(r"!?\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\[([^\[\]]*)\]")
REFERENCE_DEFINITION = re.compile(r"^ {0,3}\[([^\[\]]+)\]:\s*(<[^>]*>|\S+)", re.MULTILINE)
ATX_HEADING = re.compile(r"^ {0,3}(#{1,6})(?:[ \t]+(.*?))?(?:[ \t]+#+)?[ \t]*$")
SETEXT_UNDERLINE = re.compile(r"^ {0,3}(=+|-+)[ \t]*$")
HTML_ANCHOR = re.compile(r"<a\s[^>]*\b(?:name|id)\s*=\s*[\"']([^\"']+)[\"']", re.IGNORECASE)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:|^//")


def pages(root):
    found = [os.path.join(root, name) for name in ("README.md", "CONTRIBUTING.md")]
    found += sorted(glob.glob(os.path.join(root, "docs", "*.md")))
    return found


def without_fences(text):
    """The text with its fenced code blocks blanked out, line breaks kept."""
    lines = text.split("\n")
    fence = None
    for i, line in enumerate(lines):
        opening = FENCE.match(line)
        if fence is None and opening:
            fence = opening.group(1)
            lines[i] = ""
        elif fence is not None:
            if opening and opening.group(1)[0] == fence[0] and len(opening.group(1)) >= len(fence) \
                    and not line.strip()[len(opening.group(1)):].strip():
                fence = None
            lines[i] = ""
    return "\n".join(lines)


def without_code(text):
    """The text with fenced blocks and code spans blanked out, line breaks kept, so that a
    link's offset still gives its line and nothing written as code counts as a link."""
    return CODE_SPAN.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), without_fences(text))


def slug(heading):
    """GitHub's anchor for a heading: its text without markup, lower case, with everything but
    letters, digits, spaces, hyphens and underscores dropped and each space a hyphen."""
    text = re.sub(r"!?\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\([^)]*\)", r"\1", heading)  # links: their text
    text = re.sub(r"<[^>]+>", "", text)  # inline HTML
    text = text.replace("`", "")
    text = re.sub(r"(?<!\w)[*_]+|[*_]+(?!\w)", "", text)  # emphasis, not a word's own underscores
    text = text.strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(path, cache={}):
    """The anchors a page offers: one per heading (a repeated slug gets -1, -2 ...) and any
    HTML anchor written into it."""
    if path not in cache:
        with open(path, encoding="utf-8") as page:
            lines = without_fences(page.read()).split("\n")
        found, seen = set(), {}
        for i, line in enumerate(lines):
            atx = ATX_HEADING.match(line)
            if atx:
                text = atx.group(2) or ""
            elif i > 0 and lines[i - 1].strip() and SETEXT_UNDERLINE.match(line) \
                    and not ATX_HEADING.match(lines[i - 1]) and "|" not in lines[i - 1]:
                text = lines[i - 1].strip()
            else:
                found.update(HTML_ANCHOR.findall(line))
                continue
            base = slug(text)
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else "%s-%d" % (base, count))
        cache[path] = found
    return cache[path]


def problem(root, page, target):
    """Why `target`, written in `page`, leads nowhere; None when it leads somewhere."""
    if target.startswith("<") and target.endswith(">"):
        target = target[1:-1]
    if SCHEME.match(target):
        return None
    path, _, anchor = target.partition("#")
    path = urllib.parse.unquote(path)
    anchor = urllib.parse.unquote(anchor)
    if not path:
        where = page
    elif path.startswith("/"):
        where = os.path.join(root, path.lstrip("/"))
    else:
        where = os.path.join(os.path.dirname(page), path)
    where = os.path.normpath(where)
    if not os.path.exists(where):
        return "no such file or folder: %s" % os.path.relpath(where, root)
    if not anchor:
        return None
    if not where.endswith(".md") or not os.path.isfile(where):
        return "an anchor into %s, which has no headings to check it against" % os.path.relpath(where, root)
    if anchor not in anchors(where):
        return "no heading in %s has the anchor #%s" % (os.path.relpath(where, root), anchor)
    return None


def broken_links(root):
    """(page, line, target, why) for each link that leads nowhere, in page order."""
    broken = []
    for page in pages(root):
        if not os.path.exists(page):
            continue
        with open(page, encoding="utf-8") as f:
            text = without_code(f.read())

        def line_of(offset):
            return text.count("\n", 0, offset) + 1

        links = [(m.start(2), m.group(2)) for m in INLINE_LINK.finditer(text)]
        definitions = {}
        for m in REFERENCE_DEFINITION.finditer(text):
            definitions[m.group(1).strip().lower()] = m.group(2)
            links.append((m.start(2), m.group(2)))
        for m in REFERENCE_USE.finditer(text):
            label = (m.group(2) or m.group(1)).strip().lower()
            if label not in definitions:
                broken.append((page, line_of(m.start()), m.group(0), "no definition of [%s]" % label))
        for offset, target in links:
            why = problem(root, page, target)
            if why:
                broken.append((page, line_of(offset), target, why))
    return sorted(broken, key=lambda b: (b[0], b[1]))


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = os.path.abspath(sys.argv[1])
    checked = [p for p in pages(root) if os.path.exists(p)]
    if not checked:
        print("check_links: no Markdown pages under %s" % root, file=sys.stderr)
        return 2
    broken = broken_links(root)
    for page, line, target, why in broken:
        print("%s:%d: broken link %s: %s" % (os.path.relpath(page, root), line, target, why))
    if broken:
        return 1
    print("check_links: every relative link in %s leads somewhere" % ", ".join(os.path.relpath(p, root) for p in checked))
    return 0


if __name__ == "__main__":
    sys.exit(main())
