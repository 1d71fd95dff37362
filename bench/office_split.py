#!/usr/bin/env python3
"""LibreOffice splitting a presentation itself, the yardstick for drennic-split: a private headless
LibreOffice is started, then for each piece of N slides the deck is loaded, the other slides are
deleted and the piece is stored as a package (Impress MS PowerPoint 2007 XML). The whole run is
timed by the caller; LibreOffice's start is part of it, as drennic-split's is of its own.

Usage: office_split.py SOFFICE DECK N OUTDIR"""
import os
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException


def props(**values):
    out = []
    for name, value in values.items():
        p = PropertyValue()
        p.Name = name
        p.Value = value
        out.append(p)
    return tuple(out)


def main():
    soffice, deck, every, out = sys.argv[1], os.path.abspath(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    profile = tempfile.mkdtemp()
    pipe = "office_split_%d" % os.getpid()
    office = subprocess.Popen([soffice, "-env:UserInstallation=" + uno.systemPathToFileUrl(profile), "--headless",
                               "--invisible", "--norestore", "--nolockcheck",
                               "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        while True:
            try:
                context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except NoConnectException:
                time.sleep(0.05)
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        url = uno.systemPathToFileUrl(deck)
        base = os.path.splitext(os.path.basename(deck))[0]
        piece, first = 1, 0
        while True:
            doc = desktop.loadComponentFromURL(url, "_blank", 0, props(Hidden=True, ReadOnly=True))
            pages = doc.getDrawPages()
            total = pages.getCount()
            if first >= total:
                doc.close(True)
                break
            for i in reversed(range(total)):
                if not first <= i < first + every:
                    pages.remove(pages.getByIndex(i))
            target = os.path.join(out, "%s-%04d.pptx" % (base, piece))
            doc.storeToURL(uno.systemPathToFileUrl(target),
                           props(FilterName="Impress MS PowerPoint 2007 XML", Overwrite=True))
            doc.close(True)
            piece, first = piece + 1, first + every
        desktop.terminate()
    finally:
        office.wait(timeout=60) if office.poll() is None else None


if __name__ == "__main__":
    main()
