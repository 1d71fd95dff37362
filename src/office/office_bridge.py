"""Drives one private headless LibreOffice for Drennic's conversions.

Started as: python3 office_bridge.py SOFFICE PROFILE_URL PIPE_NAME
It starts LibreOffice (as its own child, in the caller's process group), connects to it over a
private pipe, and answers one JSON request per line on stdin with one JSON line on stdout:
  {"op": "convert", "source": PATH, "target": PATH, "filter": NAME}  -> {"ok": true} | {"ok": false, "error": TEXT}
      with "keep": true the source stays open afterwards, for cuts
  {"op": "cut", "source": PATH, "slides": [0-based positions, increasing], "target": PATH, "filter": NAME}
      -> the same answers; saves the source's listed slides alone (the other slides are deleted, the
         document saved, and the deletion undone), opening the source first when it is not open
  {"op": "quit"}                                                     -> LibreOffice ends, then the bridge
End of input counts as "quit", so LibreOffice never outlives the program that asked for it.
The first line written is {"ready": true}, or {"ok": false, "error": TEXT, "setup": true} when
LibreOffice cannot be started or reached.
"""

import json
import subprocess
import sys
import time


def reply(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException
except ImportError as e:  # python3-uno missing, or an interpreter it was not built for
    reply({"ok": False, "setup": True, "missing": "python3-uno", "error": str(e)})
    sys.exit(3)


def props(**values):
    out = []
    for name, value in values.items():
        p = PropertyValue()
        p.Name = name
        p.Value = value
        out.append(p)
    return tuple(out)


def start_office(soffice, profile_url, pipe):
    args = [soffice, "-env:UserInstallation=" + profile_url, "--headless", "--invisible", "--nologo",
            "--norestore", "--nodefault", "--nolockcheck", "--nofirststartwizard",
            "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe]
    return subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def connect(office, pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    url = "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe
    while True:  # the caller bounds the wait
        try:
            return resolver.resolve(url)
        except NoConnectException:
            if office.poll() is not None:
                raise RuntimeError("LibreOffice ended while starting (exit status %d)" % office.returncode)
            time.sleep(0.05)


KEPT_DOCUMENTS = 2


def load(context, source):
    """Opens a presentation as a document without a window or view.

    A document opened in a (hidden) frame gets a view whose idle handler keeps re-laying out the
    slides between requests; a save after such a pause drew the preview picture for tens of
    seconds. A bare document has no view, so it must be given its import filter."""
    url = uno.systemPathToFileUrl(source)
    detection = context.ServiceManager.createInstanceWithContext("com.sun.star.document.TypeDetection", context)
    type_name = detection.queryTypeByDescriptor(props(URL=url), True)[0]
    filter_name = dict((p.Name, p.Value) for p in detection.getByName(type_name)).get("PreferredFilter") \
        if type_name else None
    if not filter_name:
        raise RuntimeError("LibreOffice cannot read the file")
    filters = context.ServiceManager.createInstanceWithContext("com.sun.star.document.FilterFactory", context)
    service = dict((p.Name, p.Value) for p in filters.getByName(filter_name)).get("DocumentService")
    if service != "com.sun.star.presentation.PresentationDocument":
        raise RuntimeError("the file is not a presentation (%s)" % type_name)
    doc = context.ServiceManager.createInstanceWithContext("com.sun.star.presentation.PresentationDocument", context)
    doc.load(props(URL=url, FilterName=filter_name, ReadOnly=True, MacroExecutionMode=0))
    return doc


def store(doc, target, filter_name):
    doc.storeToURL(uno.systemPathToFileUrl(target), props(FilterName=filter_name, Overwrite=True))


class Documents:
    """Sources kept open for cuts, the most recently used last."""

    def __init__(self):
        self.open = {}

    def keep(self, source, doc):
        self.drop(source)
        self.open[source] = doc
        while len(self.open) > KEPT_DOCUMENTS:
            self.drop(next(iter(self.open)))

    def get(self, context, source):
        doc = self.open.pop(source, None) or load(context, source)
        self.open[source] = doc
        return doc

    def drop(self, source):
        doc = self.open.pop(source, None)
        if doc is not None:
            try:
                doc.close(True)
            except Exception:
                pass  # a document LibreOffice lost cannot be closed

    def close_all(self):
        for source in list(self.open):
            self.drop(source)


def convert(context, documents, request):
    source = request["source"]
    doc = load(context, source)
    try:
        store(doc, request["target"], request["filter"])
    except Exception:
        doc.close(True)
        raise
    if request.get("keep"):
        documents.keep(source, doc)
    else:
        doc.close(True)


def cut(context, documents, request):
    source, wanted = request["source"], request["slides"]
    doc = documents.get(context, source)
    pages = doc.DrawPages
    total = pages.Count
    kept = set(wanted)
    if not wanted or any(i < 0 or i >= total for i in wanted) or sorted(kept) != wanted:
        raise ValueError("slides %s are not increasing positions among %d" % (wanted, total))
    removed = [i for i in reversed(range(total)) if i not in kept]
    undo = doc.UndoManager
    if removed:
        undo.enterUndoContext("cut")
        try:
            for i in removed:
                pages.remove(pages.getByIndex(i))
        finally:
            undo.leaveUndoContext()
    try:
        store(doc, request["target"], request["filter"])
    finally:
        if removed and not restored(doc, undo, total):
            documents.drop(source)  # never cut from a document that lost slides


def restored(doc, undo, total):
    try:
        undo.undo()
        return doc.DrawPages.Count == total
    except Exception:
        return False


def finish(desktop, office):
    try:
        if desktop is not None:
            desktop.terminate()
    except Exception:
        pass  # a LibreOffice that is gone cannot be asked to end
    try:
        office.wait(timeout=20)
    except subprocess.TimeoutExpired:
        office.kill()
        office.wait()


def answers(desktop):
    """Whether LibreOffice still answers: after a crash its launcher may live on, the program not."""
    try:
        desktop.getFrames()
        return True
    except Exception:
        return False


def describe(e):
    message = getattr(e, "Message", "") or str(e)
    return message.strip() or type(e).__name__


OPERATIONS = {"convert": convert, "cut": cut}


def serve(context, desktop, office):
    documents = Documents()
    try:
        answer_requests(context, desktop, office, documents)
    finally:
        documents.close_all()


def answer_requests(context, desktop, office, documents):
    for line in sys.stdin:
        if not line.strip():
            continue
        try:
            request = json.loads(line)
        except ValueError:
            reply({"ok": False, "error": "unreadable request"})
            continue
        if request.get("op") == "quit":
            return
        try:
            operation = OPERATIONS.get(request.get("op"))
            if operation is None:
                raise ValueError("unknown request")
            operation(context, documents, request)
            reply({"ok": True})
        except Exception as e:
            lost = office.poll() is not None or not answers(desktop)
            reply({"ok": False, "error": describe(e), "lost": lost})
            if lost:
                return


def main():
    soffice, profile_url, pipe = sys.argv[1:4]
    try:
        office = start_office(soffice, profile_url, pipe)
    except OSError as e:
        reply({"ok": False, "setup": True, "missing": "soffice", "error": str(e)})
        return 3
    desktop = None
    try:
        context = connect(office, pipe)
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        reply({"ready": True})
        serve(context, desktop, office)
    except Exception as e:
        reply({"ok": False, "setup": True, "error": describe(e)})
    finally:
        finish(desktop, office)
    return 0


if __name__ == "__main__":
    sys.exit(main())
