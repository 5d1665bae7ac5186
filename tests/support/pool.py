"""A pool of worker processes for the tests that check thousands of cases, sized by the
parallelism the build asks for, and working where there is no /dev/shm.

multiprocessing's pools and concurrent.futures' ProcessPoolExecutor lock their queues with
POSIX semaphores, which live in /dev/shm: a build chroot without it cannot make one. This pool
forks its workers and talks to each over a pipe of its own, with no lock shared between them.
"""

import multiprocessing
import os
import traceback
from multiprocessing.connection import wait

from . import hang


def jobs():
    """How many processes a test may keep busy: DEB_BUILD_OPTIONS' parallel=N in a Debian
    build, else CTest's own CTEST_PARALLEL_LEVEL, else make's -jN (MAKEFLAGS), else the
    processors this process may run on."""
    return hang.asked_jobs() or len(os.sched_getaffinity(0)) or 1


def _work(connection, function, initializer, initargs):
    if initializer is not None:
        initializer(*initargs)
    while True:
        chunk = connection.recv()
        if chunk is None:
            return
        index, items = chunk
        try:
            connection.send((index, [function(*item) for item in items], None))
        except Exception:  # noqa: BLE001 - handed to the caller, who raises it
            connection.send((index, None, traceback.format_exc()))


class Pool:
    """Worker processes (jobs() of them unless given) for map(), used as `with Pool() as pool`;
    each runs initializer(*initargs) once first."""

    def __init__(self, workers=None, initializer=None, initargs=()):
        self.workers = workers or jobs()
        self.initializer, self.initargs = initializer, initargs

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        return False

    def map(self, function, *iterables, chunksize=1):
        """function over the items of iterables taken together, as the built-in map: the
        results in order; a worker's exception is raised here, with its traceback."""
        items = list(zip(*iterables))
        chunks = [items[i:i + chunksize] for i in range(0, len(items), chunksize)]
        context = multiprocessing.get_context("fork")
        workers = []
        for _ in range(min(self.workers, len(chunks))):
            ours, theirs = context.Pipe()
            process = context.Process(target=_work, daemon=True,
                                      args=(theirs, function, self.initializer, self.initargs))
            process.start()
            theirs.close()
            workers.append((ours, process))
        try:
            yield from self._run(workers, chunks)
        finally:
            for connection, process in workers:
                try:
                    connection.send(None)
                except OSError:
                    pass
                connection.close()
                process.join(timeout=hang.bound(10))
                if process.is_alive():
                    process.kill()

    @staticmethod
    def _run(workers, chunks):
        done, sent, wanted = {}, 0, 0
        for connection, _ in workers:
            connection.send((sent, chunks[sent]))
            sent += 1
        busy = [connection for connection, _ in workers]
        while wanted < len(chunks):
            for connection in wait(busy):
                try:
                    index, results, error = connection.recv()
                except EOFError:
                    raise RuntimeError("a worker process ended without its results") from None
                if error:
                    raise RuntimeError(f"in a worker process:\n{error}")
                done[index] = results
                if sent < len(chunks):
                    connection.send((sent, chunks[sent]))
                    sent += 1
                else:
                    busy.remove(connection)
            while wanted in done:
                yield from done.pop(wanted)
                wanted += 1
