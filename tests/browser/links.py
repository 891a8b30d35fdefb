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
