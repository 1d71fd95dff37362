#!/usr/bin/env python3
"""LibreOffice splitting a presentation itself, the yardstick for drennic-split: the engine's own
LibreOffice bridge (src/office/office_bridge.py) starts a private headless LibreOffice and is asked
to cut each piece of N slides from the deck (the other slides deleted, the piece stored as a
package, the deletion undone). The caller times the whole run, LibreOffice's start included, as
drennic-split's start is part of its own.

Usage: office_split.py SOFFICE DECK SLIDES N OUTDIR"""
import json
import os
import subprocess
import sys
import tempfile

BRIDGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "office", "office_bridge.py")
PACKAGE_FILTER = "Impress MS PowerPoint 2007 XML"


def ask(bridge, request):
    bridge.stdin.write(json.dumps(request) + "\n")
    bridge.stdin.flush()
    answer = json.loads(bridge.stdout.readline())
    if not answer.get("ok"):
        raise RuntimeError(answer.get("error", "no answer"))


def main():
    soffice, deck, slides, every, out = sys.argv[1], os.path.abspath(sys.argv[2]), int(sys.argv[3]), \
        int(sys.argv[4]), sys.argv[5]
    profile = tempfile.mkdtemp()
    bridge = subprocess.Popen([sys.executable, BRIDGE, soffice, "file://" + profile, "office_split_%d" % os.getpid()],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    if not json.loads(bridge.stdout.readline()).get("ready"):
        sys.exit("LibreOffice cannot be started")
    base = os.path.splitext(os.path.basename(deck))[0]
    for piece, first in enumerate(range(0, slides, every), start=1):
        ask(bridge, {"op": "cut", "source": deck, "slides": list(range(first, min(first + every, slides))),
                     "target": os.path.join(out, "%s-%04d.pptx" % (base, piece)), "filter": PACKAGE_FILTER})
    bridge.stdin.write(json.dumps({"op": "quit"}) + "\n")
    bridge.stdin.close()
    bridge.wait()


if __name__ == "__main__":
    main()
