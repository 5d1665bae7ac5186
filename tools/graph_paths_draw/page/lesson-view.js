"use strict";
// The lesson's DOM: the session's questions (#questions), the steps so far (#log), the layers'
// switch and New graph; it paints state.lesson (lesson-state.js) and the log of the state's
// position, and turns their clicks into messages. view.js makes it with its dispatch and calls
// render(state) from its own; the walk back itself is painted by the drawing, as a path.
//
// A line of the log is a button: choosing it goes to its step. The log is made as it grows
// and cut as it shrinks, so that a step costs a line, not the whole log.
function graphPathsLessonView(dispatch, words) { // eslint-disable-line no-unused-vars
  const $ = (id) => document.getElementById(id);
  const lesson = graphPathsLesson;
  const LessonState = graphPathsLessonState;
  const list = $("questions-list");
  const none = $("questions-none");
  const walkText = $("walk");
  const log = $("log");
  const logScroll = $("log-scroll");
  const layers = $("layers");
  const setText = (el, text) => { if (el.textContent !== text) el.textContent = text; };
  const drawn = { questions: null, chosen: undefined, search: null, detail: null, size: 0,
                  current: -1 };

  list.addEventListener("click", (event) => {
    const button = event.target.closest("button[data-question]");
    if (!button) return;
    const index = Number(button.dataset.question);
    dispatch({ type: "question", index: button.getAttribute("aria-pressed") === "true" ? null
                                                                                        : index });
  });
  log.addEventListener("click", (event) => {
    const button = event.target.closest("button[data-step]");
    if (button) dispatch({ type: "log", to: Number(button.dataset.step) });
  });
  layers.addEventListener("click", () => dispatch({ type: "layers" }));
  $("new-graph").addEventListener("click", () => dispatch({ type: "new-graph-asked" }));

  function paintQuestions(l) {
    if (drawn.questions !== l.questions) {
      drawn.questions = l.questions;
      drawn.chosen = undefined;
      list.replaceChildren(...l.questions.map((q, i) => {
        const button = document.createElement("button");
        button.type = "button";
        button.dataset.question = String(i);
        button.dataset.asked = String(q.v);
        button.setAttribute("aria-pressed", "false");
        const lines = document.createElement("span");
        lines.className = "answer";
        lines.textContent = q.lines.join("\n");
        button.append(lines);
        const li = document.createElement("li");
        li.append(button);
        return li;
      }));
      none.hidden = l.questions.length > 0;
    }
    if (drawn.chosen !== l.chosen) {
      for (const button of list.querySelectorAll("button[data-question]")) {
        button.setAttribute("aria-pressed", String(Number(button.dataset.question) === l.chosen));
      }
      drawn.chosen = l.chosen;
    }
    const walk = LessonState.walkView(l);
    setText(walkText, walk === null ? "" : walk.text);
    walkText.dataset.vertex = walk === null || walk.v === null ? "" : String(walk.v);
  }

  // The log up to position p of the mode: its lines made or cut to p + 1, the current marked.
  function paintLog(search, p, detail) {
    if (drawn.search !== search || drawn.detail !== detail) {
      log.replaceChildren();
      drawn.search = search;
      drawn.detail = detail;
      drawn.size = 0;
      drawn.current = -1;
    }
    const size = lesson.logSize(search, p, detail);
    while (drawn.size > size) {
      log.lastElementChild.remove();
      drawn.size--;
    }
    const made = [];
    for (let i = drawn.size; i < size; i++) {
      const line = lesson.logLine(search, i, detail);
      const button = document.createElement("button");
      button.type = "button";
      button.dataset.step = String(line.p);
      button.dataset.label = line.label;
      button.textContent = line.text;
      const li = document.createElement("li");
      li.append(button);
      made.push(li);
    }
    log.append(...made);
    drawn.size = size;
    const current = log.lastElementChild;
    if (drawn.current !== size - 1) {
      const old = log.querySelector("li[data-current]");
      if (old) delete old.dataset.current;
      if (old) old.firstElementChild.removeAttribute("aria-current");
      if (current) {
        current.dataset.current = "yes";
        current.firstElementChild.setAttribute("aria-current", "step");
      }
      drawn.current = size - 1;
    }
    if (current && !scrolling) { // in the panel's view, never scrolling the page
      // Read once the frame lays the page out anyway, so that no step lays it out twice.
      scrolling = true;
      requestAnimationFrame(() => {
        scrolling = false;
        const last = log.lastElementChild;
        if (!last) return;
        const top = last.offsetTop - log.offsetTop;
        if (top < logScroll.scrollTop || top + last.offsetHeight >
            logScroll.scrollTop + logScroll.clientHeight) {
          logScroll.scrollTop = Math.max(0, top - logScroll.clientHeight + last.offsetHeight);
        }
      });
    }
  }
  let scrolling = false;

  function render(state) {
    const l = state.lesson;
    if (l === null) return;
    paintQuestions(l);
    paintLog(state.search, state.step, state.detail);
    layers.setAttribute("aria-pressed", String(l.layers));
  }

  return { render, words };
}

// New graph's page: the data of the page, or, when the address names an exercise that is not
// the page's own (#exercise=SEED), the data of that exercise, its drawing made in #drawing at
// the exercise's places (as the drawer draws an exercise), so that every painter made after
// it paints the exercise as it paints a session. The exercise keeps the page's vertices and
// density when the page is an exercise, else the generator's defaults; an address whose
// exercise is no seed leaves the page as it is. The what-if gets the exercise's pairs, as read
// from its input, and a page of an exercise has no questions.
function graphPathsNewGraph(data, hash) { // eslint-disable-line no-unused-vars
  const Exercise = graphPathsExercise;
  const asked = graphPathsAddress.parse(hash).exercise;
  const seed = asked === null ? null : Exercise.seedOf(asked);
  if (seed === null || (data.exercise && data.exercise.seed === seed)) return data;
  const [, , vertices] = Exercise.VERTICES;
  const [, , density] = Exercise.DENSITY;
  const own = data.exercise || { vertices, density };
  const made = graphPathsLessonState.exercise(seed, own.vertices, own.density, data.words);
  if (made === null) return data;
  const { n } = made.found;
  const radius = Math.max(14, 4 + 0.32 * 14 * String(Math.max(n - 1, 0)).length);
  const margin = radius + 30;
  const xy = made.places.flat();
  const xs = made.places.map(([x]) => x);
  const ys = made.places.map(([, y]) => y);
  const box = [Math.min(...xs) - margin, Math.min(...ys) - margin, Math.max(...xs) + margin,
               Math.max(...ys) + margin];
  const SVG = "http://www.w3.org/2000/svg";
  const make = (name, attributes, text) => {
    const el = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) el.setAttribute(key, value);
    if (text !== undefined) el.textContent = text;
    return el;
  };
  const fixed = (value) => value.toFixed(1);
  const svg = document.getElementById("drawing");
  const edges = make("g", { id: "edges" });
  made.found.lists.forEach((list, u) => {
    for (const v of list) {
      if (u < v) {
        edges.append(make("line", { "data-edge": `${u}-${v}`, x1: fixed(xy[2 * u]),
                                    y1: fixed(xy[2 * u + 1]), x2: fixed(xy[2 * v]),
                                    y2: fixed(xy[2 * v + 1]) }));
      }
    }
  });
  const group = make("g", { id: "vertices" });
  for (let v = 0; v < n; v++) {
    const [x, y] = [xy[2 * v], xy[2 * v + 1]];
    const g = make("g", { "data-vertex": String(v), tabindex: "-1", role: "button" });
    if (v === made.found.root) {
      g.append(make("circle", { class: "root-mark", cx: fixed(x), cy: fixed(y),
                                r: fixed(radius + 4) }));
    }
    g.append(make("circle", { class: "body", cx: fixed(x), cy: fixed(y), r: fixed(radius) }),
             make("text", { class: "label", x: fixed(x), y: fixed(y) }, String(v)),
             make("text", { class: "distance", x: fixed(x + radius + 12),
                            y: fixed(y - radius - 6) }, ""));
    group.append(g);
  }
  svg.replaceChildren(edges, group);
  const [x0, y0, x1, y1] = box;
  svg.setAttribute("viewBox", `${fixed(x0)} ${fixed(y0)} ${fixed(x1 - x0)} ${fixed(y1 - y0)}`);
  svg.setAttribute("width", (x1 - x0).toFixed(0));
  svg.setAttribute("height", (y1 - y0).toFixed(0));
  svg.setAttribute("aria-label", `the graph, ${n} vertices`);
  document.title = data.words.exercise_title.replace("{seed}", made.exercise.seed)
    .replace("{root}", String(made.found.root));
  for (const heading of document.querySelectorAll("h1")) heading.textContent = document.title;
  return { ...data, search: made.found, xy, radius, reached: box, whatIf: { pairs: made.read.pairs },
           questions: [], exercise: made.exercise };
}
