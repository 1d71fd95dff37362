#!/usr/bin/python3
"""Follows the links between pieces in LibreOffice.

Usage: follow_piece_links.py SOURCE PIECE...

Loads every piece, and for each shape whose click opens another document: the target must be a
piece of this list, and the slide the link names (slideindex, read from the piece's XML) must show
the same text there as the source slide the jump aimed at (read from the source's XML: the same
click, counted in document order, on the source slide). The linked slide must also look as its
source slide does (both drawn by LibreOffice, pixel for pixel). Exits 0 when all holds, 1 otherwise,
77 when LibreOffice cannot be started.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

try:
    import uno
    from com.sun.star.beans import PropertyValue
except ImportError:
    sys.exit(77)


def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


def start_office(profile):
    if not shutil.which("soffice"):
        sys.exit(77)
    pipe = "drennic_links_%d" % os.getpid()
    office = subprocess.Popen(["soffice", "--headless", "--invisible", "--norestore", "--nologo",
                               "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
                               "--accept=pipe,name=%s;urp;" % pipe],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
    for _ in range(120):
        try:
            ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            return office, ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx), ctx
        except Exception:
            time.sleep(0.5)
    office.kill()
    sys.exit(77)


def load(desktop, path):
    return desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0,
                                        (prop("Hidden", True), prop("ReadOnly", True)))


def page_text(page):
    texts = []
    for i in range(page.Count):
        shape = page.getByIndex(i)
        if hasattr(shape, "String"):
            texts.append(shape.String)
    return texts


def export_png(ctx, page, path):
    exporter = ctx.ServiceManager.createInstanceWithContext("com.sun.star.drawing.GraphicExportFilter", ctx)
    exporter.setSourceDocument(page)
    exporter.filter((prop("URL", uno.systemPathToFileUrl(path)), prop("MediaType", "image/png")))
    with open(path, "rb") as f:
        return f.read()


def clicks(package, slide_number):
    """The click hyperlinks of a slide part in document order, and the part's relationships."""
    with zipfile.ZipFile(package) as z:
        xml = z.read("ppt/slides/slide%d.xml" % slide_number).decode("utf-8")
        rels = z.read("ppt/slides/_rels/slide%d.xml.rels" % slide_number).decode("utf-8")
    targets = dict(re.findall(r'Id="([^"]+)"[^>]*Target="([^"]*)"', rels))
    return re.findall(r"<a:hlinkClick\b[^>]*>", xml), targets


def attribute(element, name):
    found = re.search(r'\b%s="([^"]*)"' % re.escape(name), element)
    return found.group(1) if found else ""


def jump_targets(source, slide_number):
    """For each click of a source slide in document order: the slide a jump aims at, else None."""
    links, targets = clicks(source, slide_number)
    result = []
    for link in links:
        aimed = re.fullmatch(r"slide(\d+)\.xml", targets.get(attribute(link, "r:id"), ""))
        result.append(int(aimed.group(1)) if "hlinksldjump" in attribute(link, "action") and aimed else None)
    return result


def piece_jumps(piece, slide_number):
    """The clicks of a piece's slide that open another piece: (position among the slide's clicks,
    slideindex), in document order."""
    links, _ = clicks(piece, slide_number)
    jumps = []
    for position, link in enumerate(links):
        index = re.search(r"ppaction://hlinkpres\?slideindex=(\d+)", attribute(link, "action"))
        if index:
            jumps.append((position, int(index.group(1))))
    return jumps


def main():
    source, pieces = sys.argv[1], [os.path.abspath(p) for p in sys.argv[2:]]
    profile = tempfile.mkdtemp()
    work = tempfile.mkdtemp()
    office, desktop, ctx = start_office(profile)
    failures, followed = [], 0
    try:
        source_doc = load(desktop, source)
        source_pages = source_doc.DrawPages
        source_index = 0  # source slide of the first slide of the current piece
        for piece in pieces:
            doc = load(desktop, piece)
            pages = doc.DrawPages
            for s in range(pages.Count):
                page = pages.getByIndex(s)
                actions = piece_jumps(piece, s + 1)
                aimed = jump_targets(source, source_index + s + 1)
                for i in range(page.Count):
                    shape = page.getByIndex(i)
                    url = getattr(shape, "Bookmark", "") or ""
                    if not url.startswith("file:"):
                        continue
                    target = uno.fileUrlToSystemPath(url.split("#")[0])
                    if target not in pieces:
                        failures.append("%s slide %d: link to %s, not a piece" % (piece, s + 1, target))
                        continue
                    if not actions:
                        failures.append("%s slide %d: no slide index" % (piece, s + 1))
                        continue
                    position, index = actions.pop(0)
                    if position >= len(aimed) or aimed[position] is None:
                        failures.append("%s slide %d: link %d was no jump in the source" % (piece, s + 1, position))
                        continue
                    opened = load(desktop, target)
                    shown = page_text(opened.DrawPages.getByIndex(index - 1))
                    opened.close(True)
                    expected = page_text(source_pages.getByIndex(aimed[position] - 1))
                    if shown != expected:
                        failures.append("%s slide %d: opens %s slide %d showing %s, expected %s"
                                        % (piece, s + 1, target, index, shown, expected))
                    followed += 1
                    print("%s slide %d -> %s slide %d: %s" % (os.path.basename(piece), s + 1,
                                                             os.path.basename(target), index, shown[:1]))
                # The slide looks as its source slide does.
                mine = export_png(ctx, page, os.path.join(work, "piece.png"))
                theirs = export_png(ctx, source_pages.getByIndex(source_index + s), os.path.join(work, "source.png"))
                if mine != theirs:
                    failures.append("%s slide %d looks different from source slide %d"
                                    % (piece, s + 1, source_index + s + 1))
            source_index += pages.Count
            doc.close(True)
        source_doc.close(True)
    finally:
        try:
            desktop.terminate()
        except Exception:
            pass
        office.wait(timeout=30)
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    print("%d links followed" % followed)
    return 1 if failures or not followed else 0


if __name__ == "__main__":
    sys.exit(main())
