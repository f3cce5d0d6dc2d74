#!/usr/bin/python3
# LibreOffice's own reading of a document's review marks, for the tests: it opens FILE (ODF or
# RTF) in a private, headless LibreOffice through UNO and prints one JSON object with
#   "changes":  the tracked changes it lists, each {"type": ..., "author": ...};
#   "comments": the text of each annotation (comment) in the text;
#   "accepted": the document's text once LibreOffice has accepted every change;
#   "rejected": its text once LibreOffice has rejected every change (from a fresh load);
# the last two only for a document without comments (see load_model).
# Usage: review_judge.py FILE WORK_FOLDER. Exit status 0 with the JSON; 1 with a message when
# LibreOffice cannot be started or cannot open the file.
import json
import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException

# LibreOffice takes a few seconds to start with a fresh profile; a test machine shared by many
# runs may take longer.
CONNECT_ATTEMPTS = 240
CONNECT_PAUSE_SECONDS = 0.5
STARTUP_SECONDS = 120


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def connect(pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(CONNECT_ATTEMPTS):
        try:
            return resolver.resolve(
                "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except NoConnectException:
            time.sleep(CONNECT_PAUSE_SECONDS)
    raise RuntimeError("LibreOffice did not answer on its pipe")


# The import filter of a file LibreOffice reads without a view (it detects none there).
FILTERS = {".fodt": "OpenDocument Text Flat XML", ".odt": "writer8", ".rtf": "Rich Text Format"}


def load(context, desktop, path):
    url = uno.systemPathToFileUrl(os.path.abspath(path))
    doc = desktop.loadComponentFromURL(url, "_blank", 0, (prop("Hidden", True),))
    if doc is None:
        raise RuntimeError("LibreOffice cannot open " + path)
    return doc


def load_model(context, path):
    # LibreOffice's headless build cannot make the window of a comment (it stops at the first
    # one), so comments are read from the document's model alone, with no view; accepting and
    # rejecting are LibreOffice's own commands on a view.
    doc = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.text.TextDocument", context)
    extension = os.path.splitext(path)[1].lower()
    doc.load((prop("URL", uno.systemPathToFileUrl(os.path.abspath(path))),
              prop("FilterName", FILTERS.get(extension, ""))))
    return doc


def dispatch(context, doc, command):
    helper = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.frame.DispatchHelper", context)
    helper.executeDispatch(doc.getCurrentController().getFrame(), command, "", 0, ())


def paragraphs_text(doc):
    # Paragraph by paragraph, so that the test reads lines, not LibreOffice's line separators.
    lines = []
    enum = doc.getText().createEnumeration()
    while enum.hasMoreElements():
        part = enum.nextElement()
        if part.supportsService("com.sun.star.text.Paragraph"):
            lines.append(part.getString())
    return "\n".join(lines)


def comments(doc):
    found = []
    fields = doc.getTextFields().createEnumeration()
    while fields.hasMoreElements():
        field = fields.nextElement()
        if field.supportsService("com.sun.star.text.textfield.Annotation"):
            found.append(field.getPropertyValue("Content"))
    return found


def changes(doc):
    listed = []
    redlines = doc.getRedlines()
    for i in range(redlines.getCount()):
        redline = redlines.getByIndex(i)
        listed.append({"type": redline.getPropertyValue("RedlineType"),
                       "author": redline.getPropertyValue("RedlineAuthor")})
    return listed


def main():
    path, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    pipe = "tolv_review_%d" % os.getpid()
    profile = uno.systemPathToFileUrl(os.path.abspath(os.path.join(work, "profile")))
    env = dict(os.environ, HOME=os.path.abspath(work))
    # A fresh profile makes soffice restart itself once it is set up, which would drop the
    # connection: the profile is made by a run of its own first.
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless",
                    "--terminate_after_init"], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=STARTUP_SECONDS)
    office = subprocess.Popen(
        ["soffice", "-env:UserInstallation=" + profile, "--headless", "--invisible",
         "--norestore", "--nologo", "--accept=pipe,name=%s;urp;" % pipe],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    desktop = None
    try:
        context = connect(pipe)
        desktop = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", context)
        result = {}
        doc = load_model(context, path)
        result["changes"] = changes(doc)
        result["comments"] = comments(doc)
        doc.close(True)
        if not result["comments"]:
            for key, command in (("accepted", ".uno:AcceptAllTrackedChanges"),
                                 ("rejected", ".uno:RejectAllTrackedChanges")):
                doc = load(context, desktop, path)
                dispatch(context, doc, command)
                result[key] = paragraphs_text(doc)
                doc.close(True)
        print(json.dumps(result))
        return 0
    except Exception as error:
        print("review_judge: %s" % error, file=sys.stderr)
        return 1
    finally:
        if desktop is not None:
            try:
                desktop.terminate()
            except Exception:
                pass  # the bridge goes down with LibreOffice
        try:
            office.wait(timeout=30)
        except subprocess.TimeoutExpired:
            office.kill()
            office.wait()


if __name__ == "__main__":
    sys.exit(main())
