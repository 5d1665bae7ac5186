"""What the package tests read in a .deb: its ar members and the entries of its two tar
archives, exactly as stored (modes, owners, times), and what is not standard in them."""

import io
import os
import tarfile


def ar_members(deb):
    """The members of the .deb's ar archive, in order: (name, time, uid, gid, mode, data)."""
    if not deb.startswith(b"!<arch>\n"):
        raise ValueError("not an ar archive")
    members, offset = [], 8
    while offset < len(deb):
        header = deb[offset:offset + 60].decode("ascii")
        size = int(header[48:58])
        members.append((header[:16].rstrip().rstrip("/"), int(header[16:28]),
                        int(header[28:34]), int(header[34:40]), int(header[40:48], 8),
                        deb[offset + 60:offset + 60 + size]))
        offset += 60 + size + size % 2
    return members


def tar_entries(deb, which):
    """The entries of the .deb's control or data archive (which is "control" or "data")."""
    for name, _, _, _, _, data in ar_members(deb):
        if name.startswith(which + ".tar"):
            with tarfile.open(fileobj=io.BytesIO(data)) as archive:
                return archive.getmembers()
    raise ValueError(f"no {which}.tar member")


# The programs that dh-python adds to the Debian package for private modules: the script that
# compiles them again when Python's default version changes, and the maintainer scripts that
# compile them at install and remove their byte code.
DH_PYTHON_PROGRAMS = ("./usr/share/python3/runtime.d/graph-paths.rtupdate",)
MAINTAINER_SCRIPTS = ("./postinst", "./prerm")


def standard_mode(entry):
    """Debian's mode for a data entry: folders and programs 0755, every other file 0644."""
    if entry.isdir() or entry.name.startswith("./usr/bin/") or entry.name in DH_PYTHON_PROGRAMS:
        return 0o755
    return 0o644


def problems(deb, epoch):
    """What is not standard in the package: every ar member and every entry of its control and
    data archives must be owned by root, dated epoch, and have Debian's mode (0644 for the ar
    members and the control files but the maintainer scripts, standard_mode for the data)."""
    found = []
    for name, time, uid, gid, mode, _ in ar_members(deb):
        if (time, uid, gid, mode) != (epoch, 0, 0, 0o100644):
            found.append(f"ar member {name}: time {time}, owner {uid}:{gid}, mode {mode:o}")
    for which in ("control", "data"):
        for entry in tar_entries(deb, which):
            wanted = standard_mode(entry) if which == "data" else 0o644
            if which == "control" and (entry.isdir() or entry.name in MAINTAINER_SCRIPTS):
                wanted = 0o755
            if (entry.mode, entry.mtime, entry.uid, entry.gid, entry.uname, entry.gname) != (
                    wanted, epoch, 0, 0, "root", "root"):
                found.append(f"{which} entry {entry.name}: mode {entry.mode:o}, time "
                             f"{entry.mtime}, owner {entry.uname}:{entry.gname} "
                             f"({entry.uid}:{entry.gid})")
    return found


def contents(deb):
    """The data archive's entries by path: (kind, mode, bytes or None)."""
    found = {}
    with tarfile.open(fileobj=io.BytesIO(next(
            data for name, *_, data in ar_members(deb) if name.startswith("data.tar")))) as tar:
        for entry in tar.getmembers():
            body = tar.extractfile(entry).read() if entry.isfile() else None
            path = entry.name.lstrip(".").rstrip("/")
            if path:  # dpkg-deb stores the root folder, cpack does not
                found[path] = (entry.type, entry.mode, body)
    return found


def drawer_files(source):
    """The drawer's files that an install takes from the source tree, relative to its package
    folder, sorted: its modules and the page's sources (a module added to the tool is installed
    with it), and the version file the build writes beside them."""
    tool = os.path.join(source, "tools", "graph_paths_draw")
    names = ["version.py"]
    for folder, subfolders, files in os.walk(tool):
        subfolders[:] = [name for name in subfolders if name != "__pycache__"]
        names += [os.path.relpath(os.path.join(folder, name), tool) for name in files
                  if name.endswith((".py", ".html", ".css", ".js"))]
    return sorted(names)
