#!/usr/bin/python3
"""Opens an ODF text document in LibreOffice, updates its indexes as Tools > Update > All
Indexes does, and saves its text (LibreOffice's text export), so that a test sees what the
application makes of an index it updates itself.

usage: update_indexes.py DOCUMENT TEXT_OUT WORK_FOLDER
LibreOffice runs headless with a profile and home of its own in WORK_FOLDER and is ended
before the script exits. Exit status 0 when the text was written, 1 otherwise; 77 when the
Python-UNO bridge (Debian package python3-uno) is missing.
"""
import os
import subprocess
import sys
import time

try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException
except ImportError:
    sys.exit(77)

# LibreOffice takes a few seconds to start; a minute is far beyond that on a loaded machine.
CONNECT_SECONDS = 60


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main(document, text_out, work):
    work = os.path.abspath(work)
    pipe = "tolv-index-%d" % os.getpid()
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    office = subprocess.Popen(
        ["soffice", "-env:UserInstallation=file://" + os.path.join(work, "profile"),
         "--headless", "--norestore", "--nologo", "--accept=pipe,name=%s;urp;" % pipe],
        env=dict(os.environ, HOME=home), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + CONNECT_SECONDS
        while True:
            try:
                context = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                break
            except NoConnectException:
                if time.monotonic() > deadline or office.poll() is not None:
                    return 1
                time.sleep(0.2)
        desktop = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", context)
        url = uno.systemPathToFileUrl(os.path.abspath(document))
        doc = desktop.loadComponentFromURL(url, "_blank", 0, (prop("Hidden", True),))
        if doc is None:
            return 1
        indexes = doc.getDocumentIndexes()
        for k in range(indexes.getCount()):
            indexes.getByIndex(k).update()
        doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(text_out)),
                       (prop("FilterName", "Text (encoded)"), prop("FilterOptions", "UTF8")))
        doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass  # the bridge may go down with the office before it answers
        return 0
    finally:
        try:
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()
            office.wait()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]) if len(sys.argv) == 4 else 2)
