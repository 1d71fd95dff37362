"""Drives one private headless LibreOffice for Drennic's conversions.

Started as: python3 office_bridge.py SOFFICE PROFILE_URL PIPE_NAME
It starts LibreOffice (as its own child, in the caller's process group), connects to it over a
private pipe, and answers one JSON request per line on stdin with one JSON line on stdout:
  {"op": "convert", "source": PATH, "target": PATH, "filter": NAME}  -> {"ok": true} | {"ok": false, "error": TEXT}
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
            context = resolver.resolve(url)
            return context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        except NoConnectException:
            if office.poll() is not None:
                raise RuntimeError("LibreOffice ended while starting (exit status %d)" % office.returncode)
            time.sleep(0.05)


def convert(desktop, source, target, filter_name):
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(source), "_blank", 0,
                                       props(Hidden=True, ReadOnly=True, MacroExecutionMode=0))
    if doc is None:
        raise RuntimeError("LibreOffice cannot read the file")
    try:
        doc.storeToURL(uno.systemPathToFileUrl(target), props(FilterName=filter_name, Overwrite=True))
    finally:
        doc.close(True)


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


def serve(desktop, office):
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
            convert(desktop, request["source"], request["target"], request["filter"])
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
        desktop = connect(office, pipe)
        reply({"ready": True})
        serve(desktop, office)
    except Exception as e:
        reply({"ok": False, "setup": True, "error": describe(e)})
    finally:
        finish(desktop, office)
    return 0


if __name__ == "__main__":
    sys.exit(main())
