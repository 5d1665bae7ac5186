"use strict";
// The page's DOM layer: render(state) paints the state, and dispatch(message) turns an event
// into the next state (update.js) and one render. It works nothing out about the search:
// model.js does, and update.js alone changes the state. The painting is the painters': the
// drawing (drawing.js), the lists and the arrays (panel.js), the queue strip (strip.js), zoom
// and pan (zoom.js), the what-if (whatif-view.js) and the handout (handout.js, which prints
// what handout-layout.js plans); the address is address.js's and the keys are keys.js's.
(() => {
  const model = graphPathsModel;
  const practice = graphPathsPractice;
  const Address = graphPathsAddress;
  const Keys = graphPathsKeys;
  const { update, address, disabled } = graphPathsUpdate;
  const data = graphPathsNewGraph(JSON.parse(document.getElementById("search-data").textContent),
                                 Address.here());
  const LessonState = graphPathsLessonState;
  const { words } = data;

  const $ = (id) => document.getElementById(id);
  const graph = $("graph");
  const slider = $("slider");
  const speedControl = $("speed");
  const finder = $("find-vertex");
  const codeLines = {};
  for (const li of $("code").querySelectorAll("[data-line]")) codeLines[li.dataset.line] = li;
  const setText = (el, text) => { if (el.textContent !== text) el.textContent = text; };

  let state = null; // set below, once the painters are made
  const lists = graphPathsPanels.lists();
  const arrays = graphPathsPanels.arrays(words);
  const drawing = graphPathsDrawing(data, { onVertex: (search, v, view) => arrays.column(v, view) });
  const zoom = graphPathsZoom(data, dispatch, () => state);
  const handout = graphPathsHandout(data, drawing, graphPathsStrip);
  const whatIfView = graphPathsWhatIfView(dispatch, data);
  const recordView = graphPathsRecordView(dispatch, words);
  const lessonView = graphPathsLessonView(dispatch, words);
  // The layers' places, fitted into the box the page opens on (the reached piece's), with the
  // room of the drawer's own spacing between rows and between neighbours in a row.
  const room = 2 * data.radius + 28;
  // The layers stand under the top of the reached piece's box, centred on it.
  function layerPlaces(search, view) {
    const [x0, y0, x1] = data.reached;
    const top = y0 + data.radius + 30;
    return graphPathsLesson.layerPlaces(search, view, room)
      .flatMap(([x, y]) => [(x0 + x1) / 2 + x, top + y]);
  }

  // What render painted last, for the parts that are not a painter's.
  const drawn = { search: null, key: "", lines: [], score: "" };
  function render() {
    let seen = zoom.viewport(); // before anything is written
    const search = state.search;
    whatIfView.render(state);
    recordView.render(state);
    if (drawn.search !== search) {
      lists.paint(search);
      arrays.paint(search);
      drawn.search = search;
      drawn.key = "";
    }
    const walking = graphPathsUpdate.walking(state);
    const walk = walking ? LessonState.walkView(state.lesson) : null;
    const view = practice.shownView(search, state);
    lessonView.render(state);
    if (drawing.arrange(state.lesson && state.lesson.layers ? layerPlaces(search, view) : null)) {
      zoom.resized();
      seen = zoom.viewport(); // the layers moved the drawing's parts: as laid out now
    }
    const key = `${view.k} ${view.j} ${view.q}`;
    const moved = drawn.key !== key;
    const target = moved ? zoom.target(search, view, seen) : null;
    const path = walk !== null ? walk.path
      : new Set(state.pathTo === null ? [] : search.pathTo(state.pathTo, view) || []);
    drawing.paint(search, view, path, new Set(state.chosen), () => zoom.sight(target, seen));
    if (moved) graphPathsStrip.paint(search, view);
    const lines = search.codeLines(view);
    if (lines.join() !== drawn.lines.join()) {
      for (const name of drawn.lines) delete codeLines[name].dataset.current;
      for (const name of lines) codeLines[name].dataset.current = "yes";
    }
    drawn.key = key;
    drawn.lines = lines;
    lists.mark(view);
    drawing.focus(state.focus);
    setText($("find-result"), state.found);
    renderPractice(search);

    const counter = search.fill("counter", { label: search.label(search.viewAt(state.step,
                                             state.detail)), last: search.last });
    setText($("caption"), search.caption(view));
    setText($("not-reached"), search.notReached(view));
    setText($("counter"), counter);
    setText($("path"), walk !== null ? walk.text
      : state.pathTo === null ? "" : search.pathText(state.pathTo, view));
    slider.max = String(search.end(state.detail));
    slider.value = String(state.step);
    slider.setAttribute("aria-valuetext", counter);
    slider.setAttribute("aria-label", state.detail ? words.slider_sub_step : words.slider_step);
    speedControl.value = String(state.speed);
    $("detail").setAttribute("aria-pressed", String(state.detail));
    const focused = document.activeElement;
    const off = disabled(state);
    for (const name of ["first", "back", "forward", "last", "play"]) $(name).disabled = off[name];
    if (focused && focused.disabled && !state.practice) { // on the toolbar, never on the body
      $(focused.id === "first" || focused.id === "back" ? "forward" : "back").focus();
    }
    setText($("play"), state.playing ? words.pause : words.play);
    Address.go(address(state));
    zoom.paint(state.zoom, target);
    lists.keep();
    keepTimer();
  }

  function renderPractice(search) {
    const phase = state.practice ? state.phase : "off";
    $("practice-state").dataset.phase = phase;
    $("practice").setAttribute("aria-pressed", String(state.practice));
    const shown = practice.controls(phase);
    for (const name of ["check", "yes", "no", "reveal"]) $(name).hidden = !shown[name];
    setText($("question"), practice.question(search, state));
    const feedback = $("feedback");
    setText(feedback, state.feedback ? state.feedback.text : "");
    if (state.feedback) feedback.dataset.verdict = state.feedback.verdict;
    else delete feedback.dataset.verdict;
    const score = practice.score(search, state);
    const text = score === null ? "" : score.text + score.joiner + score.missed.map(
      (m) => m.text).join(", ");
    if (drawn.score !== text) {
      drawn.score = text;
      // A missed step's link asks it again in the search shown: in a what-if, the what-if's.
      const asked = graphPathsWhatIf.fields(state.whatIf);
      const href = (m) => Address.print({ ...Address.parse(m.address), ...asked });
      $("score").replaceChildren(...(score === null ? [] : [score.text + score.joiner,
        ...score.missed.flatMap((m, i) => [i ? ", " : "", Object.assign(
          document.createElement("a"), { href: href(m), textContent: m.text })])]));
    }
  }

  // Play: a timer runs while the state plays, one tick a step.
  let timer = null;
  function keepTimer() {
    if (state.playing && timer === null) {
      timer = setTimeout(() => { timer = null; dispatch({ type: "tick" }); }, state.speed * 1000);
    } else if (!state.playing && timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
  }

  function dispatch(message) {
    if (message.type === "new-graph-asked") { // the next exercise, opened by its address
      const next = LessonState.next(state.lesson, words);
      if (next !== null) {
        Address.go(Address.print({ exercise: next.exercise.seed, layers: state.lesson.layers }));
        location.reload();
      }
      return;
    }
    const before = state.feedback;
    const phase = state.phase;
    const had = document.activeElement;
    const was = practice.shownView(state.search, state);
    state = update(state, message);
    const now = practice.shownView(state.search, state);
    const zoomed = now.over && !was.over && message.type !== "zoom" ? zoom.ending(now) : null;
    if (zoomed !== null) state = update(state, { type: "zoom", zoom: zoomed });
    render();
    if (state.feedback && state.feedback !== before) showAnswer();
    keepFocus(had, state.phase !== phase);
  }
  // After an answer the focus goes where the next action is, when the control that had it is
  // hidden or disabled now (an answer's button, once the question is answered; Forward, once
  // it asks), or, once the question changed, when it was a field typed into or the next
  // question is typed: in practice, the next question's first control (the drawing, whose
  // vertices answer it, the field of the queue or of the arrays, or Yes) or Forward; else the
  // toolbar. The verdict is told by #feedback, and the score by #score, live regions both.
  function keepFocus(had, asked) {
    const now = document.activeElement;
    if (!had || had === document.body) return;
    const lost = !now || now === document.body || now.disabled || now.closest("[hidden]");
    const phase = state.practice ? state.phase : "off";
    const typing = phase === "ask-queue" || phase === "ask-arrays";
    const next = asked && (recordView.typed.includes(now) ||
                           (typing && now.closest("#practice-state")));
    if (!lost && !next) return;
    // Without a scroll: the answer's verdict, which showAnswer scrolls to, stays in view.
    const to = (id) => $(id).focus({ preventScroll: true });
    if (phase === "ask-dequeue" || phase === "ask-discovered") drawing.take(state.focus);
    else if (phase === "ask-queue") to("queue-input");
    else if (phase === "ask-arrays") to("d-input");
    else if (phase === "ask-look") to("yes");
    else if (!$("forward").disabled) to("forward");
    else to("back"); // the search over: the score, a live region, is told as it comes
  }
  // In the narrow layout the drawing stands above the practice panel: after every answer the
  // panel, its question and the feedback, is scrolled into view (without moving the focus).
  const narrow = matchMedia("(max-width: 900px)");
  const calm = matchMedia("(prefers-reduced-motion: reduce)");
  function showAnswer() {
    const panel = $("practice-state");
    const r = panel.getBoundingClientRect();
    if (!narrow.matches || (r.top >= 0 && r.bottom <= innerHeight)) return;
    panel.scrollIntoView({ block: "nearest", behavior: calm.matches ? "auto" : "smooth" });
  }

  // The handout, for the search shown, and the drawing whole, when the page is printed.
  window.addEventListener("beforeprint", () => handout.build(state.search));
  window.addEventListener("beforeprint", drawing.finish);
  $("print").addEventListener("click", () => { handout.build(state.search); window.print(); });

  // Buttons, slider, speed, address and clicks, each one message.
  for (const name of ["first", "back", "play", "forward", "last", "practice", "detail", "check",
                      "reveal"]) {
    $(name).addEventListener("click", () => dispatch({ type: name }));
  }
  $("yes").addEventListener("click", () => dispatch({ type: "answer", yes: true }));
  $("no").addEventListener("click", () => dispatch({ type: "answer", yes: false }));
  slider.addEventListener("input", () => dispatch({ type: "go", to: Number(slider.value) }));
  speedControl.addEventListener("change", () => dispatch({ type: "speed",
                                                           speed: Number(speedControl.value) }));
  window.addEventListener("hashchange", () => dispatch({ type: "address", hash: Address.here() }));
  graph.addEventListener("focusin", (event) => {
    const g = event.target.closest("g[data-vertex]");
    if (g && Number(g.dataset.vertex) !== state.focus) {
      dispatch({ type: "focus", v: Number(g.dataset.vertex) });
    }
  });
  graph.addEventListener("click", (event) => {
    if (zoom.dragged()) return; // the end of a drag, not a click
    const g = event.target.closest("g[data-vertex]");
    dispatch({ type: "vertex", v: g ? Number(g.dataset.vertex) : null });
  });

  // Keys, by keys.js's table: where a key is pressed decides what it does.
  const SCROLLERS = "#queue-strip, #lists, #code, #arrays-scroll";
  function placeOf(target) {
    if (target === finder) return "find";
    if (!(target instanceof Element)) return "page";
    if (target.closest("g[data-vertex]")) return "vertex";
    if (target instanceof HTMLButtonElement) return "button";
    if (recordView.typed.includes(target)) return "answer";
    if (target === recordView.name || target.matches("textarea, input[type=text]")) return "text";
    if (target === slider) return "slider";
    if (target === speedControl) return "speed";
    return target.matches(SCROLLERS) ? "scroller" : "page";
  }
  document.addEventListener("keydown", (event) => {
    const does = Keys.action(event.key, {
      shift: event.shiftKey, modified: event.altKey || event.ctrlKey || event.metaKey,
      place: placeOf(event.target),
      asking: state.practice && practice.controls(state.phase).check });
    if (does === null) return;
    event.preventDefault();
    if (does.zoom) {
      zoom.by(does.zoom);
    } else if (does.find) {
      dispatch({ type: "find", text: finder.value });
      zoom.focusIntoView(state.focus);
      if (state.found === state.search.fill("find_found", { v: state.focus })) {
        drawing.take(state.focus);
      }
    } else if (does.vertex) {
      dispatch({ type: "vertex", v: Number(event.target.closest("g[data-vertex]").dataset.vertex) });
    } else {
      dispatch(does.message);
      if (does.message.type === "focusBy") zoom.focusIntoView(state.focus);
    }
  });

  state = graphPathsUpdate.initial(model.makeSearch(data.search, words), Address.here(),
                                   data.whatIf ? data.whatIf.pairs : null,
                                   { questions: data.questions || [],
                                     exercise: data.exercise || null });
  const opening = zoom.opening(practice.shownView(state.search, state));
  if (opening !== null) state = update(state, { type: "zoom", zoom: opening });
  render();
  // Changes of look are eased from here on; the first paint is not.
  requestAnimationFrame(() => requestAnimationFrame(() => $("drawing").classList.add("animated")));
})();
