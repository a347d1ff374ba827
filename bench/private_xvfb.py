"""An Xvfb of a benchmark's own, on a display number the server picks itself."""
import os
import subprocess
import sys


def start_xvfb(size, caller):
    """Starts Xvfb with one screen of `size` (for example "1280x720") at 24 bits;
    answers the process and its display name. Ends `caller` when it fails."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", size + "x24", "-nolisten", "tcp",
                             "-noreset"], pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            sys.exit(caller + ": Xvfb did not start")
        number += chunk
    os.close(read)
    return xvfb, ":" + number.decode().strip()
