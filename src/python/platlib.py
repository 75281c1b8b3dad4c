"""Prints where a Python module installs for an install prefix: the interpreter's
sysconfig platlib for that prefix.

Debian's default scheme (posix_local) names /usr/local's tree from base /usr, so a
prefix that is such a local tree is given as its parent, /usr itself gets Debian's
system scheme, and any other prefix the plain posix_prefix scheme.

Usage: python3 platlib.py PREFIX
"""
import os
import sys
import sysconfig

prefix = sys.argv[1]
scheme = sysconfig.get_default_scheme()
base = prefix
if scheme == "posix_local":
    if prefix == "/usr":
        scheme = "deb_system"
    elif os.path.basename(prefix) == "local":
        base = os.path.dirname(prefix)
    else:
        scheme = "posix_prefix"
print(sysconfig.get_path("platlib", scheme, vars={"base": base, "platbase": base}), end="")
