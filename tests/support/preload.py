"""The environment of a program run with a library preloaded into it."""

import os


def preload_environment(library, **variables):
    """os.environ with library preloaded and the given variables set. The sanitizers' runtime
    must come first among the libraries unless told not to mind."""
    env = dict(os.environ, LD_PRELOAD=library, **variables)
    asan = [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]
    env["ASAN_OPTIONS"] = ":".join(filter(None, asan))
    return env
