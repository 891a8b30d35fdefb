"""Link checks of a written reference: every relative link of every HTML or
Markdown file names a file of the folder and, with a fragment, an element
(or Markdown anchor) of that file."""
import html.parser
import os
import re
import urllib.parse


class _Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids, self.links = set(), []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("id", "name") and value is not None:
                self.ids.add(value)
            if value is not None and ((name == "href" and tag in ("a", "link")) or (name == "src" and tag == "script")
                                      or (name == "action" and tag == "form")):
                self.links.append(value)


class _Text(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []

    def handle_data(self, data):
        self.parts.append(data)


def text_of(markup):
    """The text a browser shows of `markup`, tags left out."""
    reader = _Text()
    reader.feed(markup)
    return "".join(reader.parts)


def parse_html(text):
    page = _Page()
    page.feed(text)
    return page.ids, page.links


_MD_LINK = re.compile(r"\]\(<?([^)\s>]*)>?\)")


def parse_markdown(text):
    """The anchors (<a id> of raw HTML) and link targets of a Markdown page."""
    ids, links = parse_html(text)
    return ids, links + _MD_LINK.findall(text)


def check_folder(folder, extensions):
    """A list of problems, one line each; empty when every link resolves."""
    pages = {}
    for name in sorted(os.listdir(folder)):
        if os.path.splitext(name)[1].lower() not in extensions:
            continue
        text = open(os.path.join(folder, name), encoding="utf-8", errors="replace").read()
        pages[name] = parse_markdown(text) if name.lower().endswith((".md", ".markdown")) else parse_html(text)
    problems, count = [], 0
    for name, (_, links) in pages.items():
        for link in links:
            parts = urllib.parse.urlsplit(link)
            if parts.scheme or parts.netloc:
                continue
            count += 1
            target = urllib.parse.unquote(parts.path) or name
            if not os.path.isfile(os.path.join(folder, target)):
                problems.append(f"{name}: link {link!r}: no file {target!r}")
                continue
            fragment = urllib.parse.unquote(parts.fragment)
            if fragment and target in pages and fragment not in pages[target][0]:
                problems.append(f"{name}: link {link!r}: no element {fragment!r} in {target}")
    return problems, count


def search_index(folder, name="quorvex-search.js"):
    """The entries [name, kind, owner, link] of the HTML template's search index."""
    import json
    text = open(os.path.join(folder, name), encoding="utf-8").read()
    body = text[text.index("[", text.index("=")):text.rindex("]") + 1]
    return json.loads(re.sub(r",\s*\]$", "]", body.replace("\\'", "'")))


def normalize(link):
    """A relative link as reachable() gives it: file, or file#fragment, decoded."""
    parts = urllib.parse.urlsplit(link)
    target = urllib.parse.unquote(parts.path)
    return target + ("#" + urllib.parse.unquote(parts.fragment) if parts.fragment else "")


def reachable(folder, start, clicks):
    """The links (file, or file#fragment) a reader reaches from page `start`
    in at most `clicks` clicks on links of the pages."""
    seen_pages, reached, frontier = set(), set(), {start}
    for _ in range(clicks):
        next_frontier = set()
        for page in frontier - seen_pages:
            seen_pages.add(page)
            path = os.path.join(folder, page)
            if not os.path.isfile(path) or not page.endswith((".htm", ".html")):
                continue
            for link in parse_html(open(path, encoding="utf-8", errors="replace").read())[1]:
                parts = urllib.parse.urlsplit(link)
                if parts.scheme or parts.netloc:
                    continue
                target = urllib.parse.unquote(parts.path) or page
                reached.add(target + ("#" + urllib.parse.unquote(parts.fragment) if parts.fragment else ""))
                next_frontier.add(target)
        frontier = next_frontier
    return reached


class _TypeCells(html.parser.HTMLParser):
    """The texts of <code> in type cells (td data-label="Type") that no link holds."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.in_type = self.in_link = self.in_code = 0
        self.unlinked, self.text = [], ""

    def handle_starttag(self, tag, attrs):
        if tag == "td" and ("data-label", "Type") in attrs:
            self.in_type = 1
        elif tag == "a":
            self.in_link += 1
        elif tag == "code" and self.in_type:
            self.in_code, self.text = 1, ""

    def handle_endtag(self, tag):
        if tag == "td":
            self.in_type = 0
        elif tag == "a":
            self.in_link -= 1
        elif tag == "code" and self.in_code:
            self.in_code = 0
            if not self.in_link:
                self.unlinked.append(self.text)

    def handle_data(self, data):
        if self.in_code:
            self.text += data


def unlinked_project_types(folder, names, library_names):
    """Type cells that name a class, structure or enumeration of `names`
    (lower case) without a link, as "page: type"."""
    found = []
    for page in sorted(os.listdir(folder)):
        if not page.endswith((".htm", ".html")):
            continue
        cells = _TypeCells()
        cells.feed(open(os.path.join(folder, page), encoding="utf-8", errors="replace").read())
        for text in cells.unlinked:
            name = text.strip()
            if name.endswith("()"):
                name = name[:-2]
            qualifier, _, base = name.rpartition(".")
            if qualifier and qualifier.lower() not in library_names:
                continue
            if base.lower() in names:
                found.append(f"{page}: {text}")
    return found
