"""What the page must say at a position of the search, from the tests' own replay
(replay.py) and the drawer's table of words: the queue's words and strip, a sub-step's
caption, the lines of the pseudo-code marked."""

from .tool import LAUNCHER, load_tool


def words_of(launcher=LAUNCHER):
    """The drawer's table of words, and the bound of the short form as "shown"."""
    load_tool(launcher)
    from graph_paths_draw import drawings
    return dict(drawings.WORDS, shown=drawings.QUEUE_SHOWN)


def shortened(values, words, short, long):
    shown = words["shown"]
    listed = ", ".join(map(str, values))
    if len(values) <= 2 * shown:
        return words[short].format(list=listed)
    return words[long].format(front=", ".join(map(str, values[:shown])), size=len(values),
                              back=", ".join(map(str, values[-shown:])))


def queue_words(queue, words):
    return words["queue_empty"] if not queue else shortened(queue, words, "queue", "queue_long")


def strip(position, words):
    """The queue strip: the vertices, * on those queued at this step, or the two ends."""
    shown = words["shown"]
    items = [f"{v}{'*' if v in position.fresh else ''}" for v in position.queue]
    if len(items) > 2 * shown:
        gap = "gap " + words["strip_gap"].format(hidden=len(items) - 2 * shown)
        items = items[:shown] + [gap] + items[-shown:]
    return items


def code_lines(position, lists):
    """The lines of the pseudo-code a position carries out."""
    if position.k == 0:
        return ["start"]
    listed = lists[position.current]
    if position.j is None:
        return (["while", "dequeue", "for"] + (["check"] if listed else [])
                + (["mark", "enqueue"] if position.fresh else []))
    if position.j == 0:
        return ["while", "dequeue"] + ([] if listed else ["for"])
    return ["for", "check"] + (["mark", "enqueue"] if position.found else [])


def sub_caption(position, run, words):
    """What a sub-step says, from the replay's facts and the table of words."""
    k, j, v, w = position.k, position.j, position.current, position.w
    queue = queue_words(position.queue, words)
    if j == 0:
        return words["take"].format(k=k, v=v, d=run.distance[v], queue=queue)
    if position.found:
        return words["found"].format(k=k, j=j, v=v, w=w, d=run.distance[w], queue=queue)
    where = {"d": "where_done", "q": "where_queued"}[position.states[w]]
    already = words["already"].format(when=run.discovered_at[w], where=words[where])
    return words["seen"].format(k=k, j=j, v=v, w=w, already=already)
