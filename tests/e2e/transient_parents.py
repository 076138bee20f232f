#!/usr/bin/env python3
"""Reads a Wayland client's protocol log (WAYLAND_DEBUG=client) and tells, for every
top-level window the client made (xdg_toplevel), its title, the title of the window it named
as its parent, and whether it named that parent before its surface's first commit, when the
compositor maps and places it.

Usage: transient_parents.py LOG   Prints one line per window, in the order they were made:
  TITLE<TAB>PARENT TITLE<TAB>early or late   (or TITLE<TAB>-<TAB>- for a window without one)"""

import re
import sys

REQUEST = re.compile(r"->\s+(\w+)@(\d+)\.(\w+)\((.*)\)\s*$")


def main():
    surfaces = {}   # xdg_surface id -> wl_surface id
    live = {}       # xdg_toplevel id -> its record, while the object lives
    made = []
    with open(sys.argv[1], errors="replace") as log:
        for line in log:
            match = REQUEST.search(line)
            if not match:
                continue
            kind, oid, request, args = match.group(1), int(match.group(2)), match.group(3), match.group(4)
            ids = [int(n) for n in re.findall(r"@(\d+)", args)]
            if kind == "xdg_wm_base" and request == "get_xdg_surface":
                surfaces[ids[0]] = ids[1]
            elif kind == "xdg_surface" and request == "get_toplevel":
                record = {"surface": surfaces.get(oid), "title": "", "parent": None,
                          "committed": False, "early": False}
                live[ids[0]] = record
                made.append(record)
            elif kind == "xdg_toplevel" and oid in live:
                record = live[oid]
                if request == "set_title":
                    record["title"] = re.sub(r'^"|"$', "", args)
                elif request == "set_parent":
                    record["parent"] = live.get(ids[0]) if ids else None
                    record["early"] = not record["committed"]
                elif request == "destroy":
                    del live[oid]
            elif kind == "wl_surface" and request == "commit":
                for record in live.values():
                    if record["surface"] == oid:
                        record["committed"] = True
    for record in made:
        if record["parent"] is None:
            print("%s\t-\t-" % record["title"])
        else:
            print("%s\t%s\t%s" % (record["title"], record["parent"]["title"],
                                    "early" if record["early"] else "late"))


if __name__ == "__main__":
    main()
