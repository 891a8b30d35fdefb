#!/usr/bin/env python3
"""Tests of the HTML reference: quorvex-cli documents the example project and
a project whose class is named like the project, with templates/html.qvt and
the extension .html; every link must resolve. With --browser, headless
Chromium opens the pages: the index opened with ?q=NAME lists the member, a
click on it lands on its detail, and at 390 px no table is wider than the
page and nothing scrolls sideways.

usage: reference_test.py [--browser] QUORVEX-CLI SOURCE-DIR
Exit status: 0 passed, 1 failed, 77 skipped (no chromium)."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import links  # noqa: E402

SKIP = 77
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def document(cli, project, template, out, *options):
    run = subprocess.run([cli, "--yes", *options, project, template, out], capture_output=True, text=True)
    check(run.returncode == 0, f"quorvex-cli documents {os.path.basename(project)} (exit {run.returncode})")
    return run.stderr


def static_checks(cli, source, work):
    template = os.path.join(source, "templates", "html.qvt")
    shapes = os.path.join(work, "shapes")
    document(cli, os.path.join(source, "examples", "shapes", "Shapes.vbp"), template, shapes, "--ext", ".html")
    problems, count = links.check_folder(shapes, {".html"})
    check(count > 100 and not problems, f"all {count} links of the example resolve {problems[:3]}")
    check(sorted(f for f in os.listdir(shapes) if f.endswith(".htm")) == [], "no page keeps the default .htm")
    entries = links.search_index(shapes)
    kinds = {kind for _, kind, _, _ in entries}
    check(len(entries) > 40 and kinds >= {"class", "function", "sub", "property", "event", "structure", "element",
                                           "enumeration", "constant"}, f"the search index holds every kind {kinds}")
    within_two = links.reachable(shapes, "Shapes.html", 2)
    missed = [e for e in entries if e[1] not in ("element", "constant") and links.normalize(e[3]) not in within_two]
    check(not missed, f"every class, member and type is two clicks from the index {missed[:3]}")
    names = {name.lower() for name, kind, _, _ in entries if kind in ("class", "structure", "enumeration")}
    unlinked = links.unlinked_project_types(shapes, names, {"shapes"})
    check(not unlinked, f"every type that names a project item is a link {unlinked[:3]}")

    for groups in ("classes", "structures", "enums", "classes,enums"):
        for name, ext in (("html", ".html"), ("markdown", ".md")):
            out = os.path.join(work, f"{name}-{groups}")
            document(cli, os.path.join(source, "examples", "shapes", "Shapes.vbp"),
                     os.path.join(source, "templates", name + ".qvt"), out, "--ext", ext, "--include", groups)
            problems, count = links.check_folder(out, {ext})
            check(not problems, f"{name} with --include {groups}: all {count} links resolve {problems[:3]}")

    clash = os.path.join(work, "clash")
    warnings = document(cli, os.path.join(source, "tests", "browser", "fixtures", "clash", "Clash.vbp"), template,
                        clash, "--ext", ".html")
    problems, count = links.check_folder(clash, {".html"})
    check(not problems, f"all {count} links resolve when a class is named like the project {problems[:3]}")
    index = open(os.path.join(clash, "Clash.html"), encoding="utf-8").read()
    page = open(os.path.join(clash, "Clash-2.html"), encoding="utf-8").read()
    check("<h1>Clash reference</h1>" in index and "<h1><span class=\"kind\">Class</span>Clash</h1>" in page,
          "the index keeps its file and the class gets Clash-2.html")
    check('is written to "Clash-2.html"' in warnings, "the warning names the file the class went to")
    holder = open(os.path.join(clash, "Holder.html"), encoding="utf-8").read()
    for link, type_name in (("Clash-2.html", "ClashLib.Clash"), ("ClashMode.html", "ClashLib.ClashMode"),
                            ("Clash-2.html", "Clash()"), ("Pair.html", "Pair")):
        check(f'<a href="{link}"><code>{type_name}</code></a>' in holder, f"type {type_name} links to {link}")
    return shapes


def markdown_checks(cli, source, work):
    """markdown.qvt: links resolve, and Python-Markdown (and cmark, when
    installed) read the headings and show escaped descriptions as written."""
    template = os.path.join(source, "templates", "markdown.qvt")
    for project in (os.path.join("examples", "shapes", "Shapes.vbp"),
                    os.path.join("tests", "browser", "fixtures", "clash", "Clash.vbp")):
        out = os.path.join(work, "md-" + os.path.basename(project))
        document(cli, os.path.join(source, project), template, out, "--ext", ".md")
        problems, count = links.check_folder(out, {".md"})
        check(count > 10 and not problems, f"all {count} Markdown links of {os.path.basename(project)} resolve "
              f"{problems[:3]}")
    readers = []
    try:
        import markdown
        readers.append(("Python-Markdown", lambda text: markdown.markdown(text)))
    except ImportError:
        print("note: no Python-Markdown here; scripts/setup.sh installs python3-markdown")
    if shutil.which("cmark"):
        readers.append(("cmark", lambda text: subprocess.run(["cmark", "--unsafe"], input=text, text=True,
                                                             capture_output=True).stdout))
    page = open(os.path.join(out, "Clash-2.md"), encoding="utf-8").read()
    for name, render in readers:
        rendered = render(page)
        check("<h1>Class Clash</h1>" in rendered and "<h2>Summary</h2>" in rendered and '<h3 id="Peer">' in rendered,
              f"{name} reads the headings of a class page")
        shown = links.text_of(rendered)
        check("<b>bold</b> stays text, <tag> stays, a_b and *stars* too." in shown,
              f"{name} shows a description with markup as written")
        ids, targets = links.parse_html(rendered)
        check("Clash.md" in targets and "Holder.md" in targets, f"{name} keeps the page's links {targets[:4]}")


def xml_checks(cli, source, work):
    """xml.qvt: the XML validates against templates/quorvex.xsd in every
    encoding, declares that encoding, leaves empty values out, and keeps
    characters XML forbids out of it."""
    template = os.path.join(source, "templates", "xml.qvt")
    schema = os.path.join(source, "templates", "quorvex.xsd")
    xmllint = shutil.which("xmllint")
    check(xmllint is not None, "xmllint is installed (scripts/setup.sh: libxml2-utils)")
    cases = [("examples/shapes/Shapes.vbp", None), ("tests/browser/fixtures/clash/Clash.vbp", None),
             ("tests/browser/fixtures/odd/Odd.vbp", None), ("tests/browser/fixtures/odd/Odd.vbp", "ISO-8859-1"),
             ("tests/browser/fixtures/odd/Odd.vbp", "UTF-16")]
    for index, (project, encoding) in enumerate(cases):
        out = os.path.join(work, f"xml-{index}")
        document(cli, os.path.join(source, project), template, out, "--ext", ".xml",
                 *(["--encoding", encoding] if encoding else []))
        files = [os.path.join(out, f) for f in os.listdir(out) if f.endswith(".xml")]
        what = f"{os.path.basename(project)} in {encoding or 'UTF-8'}"
        check(len(files) == 1, f"{what}: one XML file")
        if not files:
            continue
        if xmllint:
            run = subprocess.run([xmllint, "--noout", "--schema", schema, files[0]], capture_output=True, text=True)
            check(run.returncode == 0, f"{what} validates against quorvex.xsd {run.stderr.strip()[:300]}")
        text = open(files[0], "rb").read().decode((encoding or "UTF-8").replace("UTF-16", "utf-16"))
        check(f'encoding="{encoding or "UTF-8"}"' in text.splitlines()[0], f"{what}: the declaration names it")
        check('=""' not in text and "<description></description>" not in text, f"{what}: no empty values")
        check(not any(c in text for c in "\ufffe\uffff\x07"), f"{what}: no character XML forbids")
    shapes = open(os.path.join(work, "xml-0", "Shapes.xml"), encoding="utf-8").read()
    check('<structure name="ShapePoint" class="Shape">' in shapes and '<enum name="PaletteColor" class="Palette">' in shapes,
          "structures and enumerations name the class that declares them")


def find_chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


# The lowest contrast of any text against the background it is drawn on,
# with the element that has it (WCAG 2 relative luminance).
LOWEST_CONTRAST = """
function rgb(text) { var m = text.match(/[0-9.]+/g); return m ? m.map(Number) : [0, 0, 0, 0]; }
function luminance(c) {
  var v = c.slice(0, 3).map(function (x) { x /= 255; return x <= 0.03928 ? x / 12.92 : Math.pow((x + 0.055) / 1.055, 2.4); });
  return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2];
}
function background(e) {
  for (; e; e = e.parentElement) {
    var c = rgb(getComputedStyle(e).backgroundColor);
    if (c.length < 4 || c[3] > 0) return c;
  }
  return rgb(getComputedStyle(document.documentElement).backgroundColor || "rgb(255,255,255)");
}
var worst = [99, ""];
document.querySelectorAll("body *").forEach(function (e) {
  var own = Array.prototype.some.call(e.childNodes, function (n) { return n.nodeType === 3 && n.textContent.trim(); });
  if (!own || !e.getClientRects().length) return;
  var a = luminance(rgb(getComputedStyle(e).color)), b = luminance(background(e));
  var ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
  if (ratio < worst[0]) worst = [ratio, e.tagName + "." + e.className + ": " + e.textContent.trim().slice(0, 30)];
});
return worst;
"""


def browser_checks(chromium, shapes):
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        from selenium.webdriver.common.by import By
    except ImportError:
        check(False, "python3-selenium is installed (scripts/setup.sh)")
        return
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    profile = tempfile.mkdtemp(prefix="quorvex-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}",
                 "--window-size=800,900"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service(driver_path), options=options)
    try:
        base = "file://" + os.path.abspath(shapes) + "/"
        driver.get(base + "Shapes.html?q=contains")
        results = driver.find_elements(By.CSS_SELECTOR, "ol.results li a")
        hrefs = [a.get_attribute("href") for a in results]
        check(any(h.endswith("/Shape.html#Contains") for h in hrefs), f"?q=contains lists Shape.Contains {hrefs[:5]}")
        target = next((a for a in results if a.get_attribute("href").endswith("#Contains")), None)
        if target is not None:
            target.click()
            landed = driver.execute_script(
                "var e = document.getElementById(location.hash.slice(1));"
                "return [location.pathname.split('/').pop(), e ? e.className : '', e ? e.querySelector('h3').textContent : ''];")
            check(landed[0] == "Shape.html" and landed[1] == "member" and "Contains" in landed[2],
                  f"the result's link lands on the member's detail {landed}")
        driver.get(base + "Shapes.html?q=POINT")
        found = [e.text for e in driver.find_elements(By.CSS_SELECTOR, "ol.results li")]
        check(any(t.startswith("ShapePoint") for t in found), f"substring search, letter case ignored {found[:4]}")

        for scheme in ("light", "dark"):
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                   {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
            for page in ("Shapes.html?q=shape", "Shape.html", "ShapePoint.html"):
                driver.get(base + page)
                ratio, where = driver.execute_script(LOWEST_CONTRAST)
                check(ratio >= 4.5, f"{page} in {scheme}: lowest text contrast {ratio:.2f} ({where})")
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

        # A phone's viewport: headless windows have a larger least width.
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
        for page in sorted(f for f in os.listdir(shapes) if f.endswith(".html")):
            driver.get(base + page)
            width = driver.execute_script(
                "var page = document.documentElement.clientWidth, worst = 0;"
                "document.querySelectorAll('table').forEach(function (t) {"
                "  worst = Math.max(worst, t.getBoundingClientRect().right); });"
                "return [page, worst, document.documentElement.scrollWidth];")
            check(width[0] <= 390 and width[1] <= width[0] and width[2] <= width[0],
                  f"{page} at 390 px: page {width[0]}, widest table ends at {width[1]}, scroll width {width[2]}")
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    args = sys.argv[1:]
    browser = args[:1] == ["--browser"]
    if browser:
        args = args[1:]
    if len(args) != 2:
        sys.exit(__doc__)
    cli, source = os.path.abspath(args[0]), os.path.abspath(args[1])
    chromium = find_chromium()
    if browser and not chromium:
        print("skipped: no chromium (scripts/setup.sh installs it)")
        return SKIP
    work = tempfile.mkdtemp(prefix="quorvex-reference-")
    try:
        shapes = static_checks(cli, source, work)
        markdown_checks(cli, source, work)
        xml_checks(cli, source, work)
        if browser:
            browser_checks(chromium, shapes)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
