"use strict";
// The page's state and the one function that changes it: update(state, message) returns the
// new state for every message, and no other code changes the state (view.js only paints it
// and turns events into messages). No DOM here.
//
// The state: search (model.js's), the step (a position of the mode: a step, or one neighbour
// at a time a sub-step), detail (one neighbour at a time), pathTo (the vertex whose path is
// shown, or null), playing, speed (seconds a step), zoom; and for practice: practice, phase
// (practice.js), kinds (the questions asked by steps, record.js's KINDS in their order),
// revealed (the last position shown so far), chosen (the vertices picked as discovered, in
// increasing order), typed (the texts of the queue's and the arrays' answers: { queue, d,
// from }), tried (the kinds of question answered once in the question open, whose first
// answers the record holds), feedback ({ verdict, text } or null), record (record.js's, of
// the search shown) and records (those of the other searches shown since the page opened, by
// their digests, so that a search shown again goes on with its own). focus is the vertex that holds the drawing's one tab stop (the root at
// first), found what #find-vertex says of the last id typed into it ("" for nothing).
//
// The messages, as { type, ... }:
//   first, back, forward, last         the buttons;  go { to }: the slider, a position
//   play                               play or pause (nothing in practice: Play is disabled)
//   tick                               the timer of play: one step on
//   key { key }                        a key pressed anywhere on the page (keys.js: ArrowLeft,
//                                      ArrowRight, Home, End, " ", Escape, and Enter: Check,
//                                      while asking which vertices are found)
//   vertex { v }                       a click or Enter on a vertex; v null: the background
//   speed { speed }   zoom { zoom }    the speed control; the zoom the view worked out
//   address { hash }                   the address changed, or the page opened at it
//   practice, detail                   the two mode buttons
//   check, answer { yes }, reveal      practice: Check, Yes or No, Show me
//   typed { field, text }              practice: the queue's (field "queue") or an array's
//                                      ("d", "from") answer as typed
//   kinds { kinds }                    the kinds of question asked by steps
//   name { text }                      the name the student gives the record
//   search { search }                  show another search (model.js's), from its step 0
//   focus { v }                        vertex v took the focus (a click, Tab, the keys below)
//   focusBy { by }                     a key on a vertex: the focus to the vertex by ids on
//   find { text }                      #find-vertex: the vertex whose id text is takes the focus
//   what-if-edit { text }, what-if-root { root }, what-if-run, what-if-back
//                                      the what-if's text, root chooser, Search and Back, in
//                                      state.whatIf (whatif-state.js; null on a page without
//                                      one)
//   question { index }                 #questions: the walk back of question index (null: none)
//   log { to }                         #log: a line chosen, the position it names
//   layers                             the layers' switch
//
// state.lesson is the lesson's part (lesson-state.js): while a question is chosen, the steps'
// messages (the buttons, the slider, Play and its timer, and so the keys) move along its walk
// back, the search standing at its end, and Escape leaves it.
const graphPathsUpdate = ((practice, whatIf, Address, Keys, record, lesson) => {
  const SPEEDS = [0.25, 0.5, 1, 2, 3];

  const end = (state) => state.search.end(state.detail);
  const sorted = (values) => [...new Set(values)].sort((a, b) => a - b);
  const NO_TYPING = { queue: "", d: "", from: "" };
  const label = (state, p) => state.search.label(state.search.viewAt(p, state.detail));
  const noted = (state, event) => ({ ...state, record: record.add(state.record, event) });

  // Practice switched on (or off) where the page stands: it asks about the next position. The
  // record keeps what was asked before: switching on (or to another mode or other kinds) and
  // off go into it.
  function setPractice(state, on) {
    const next = { ...state, playing: false, practice: on, revealed: on ? state.step : end(state),
                   chosen: [], typed: NO_TYPING, tried: [], feedback: null,
                   phase: on ? practice.phaseAfter(state.search, state.step, state.detail,
                                                   state.kinds)
                             : "revealed" };
    if (on) {
      return noted(next, { type: "on", at: label(state, state.step),
                           mode: state.detail ? "each" : "steps",
                           kinds: state.detail ? record.EACH_KINDS : state.kinds });
    }
    return state.practice ? noted(next, { type: "off", at: label(state, state.step) }) : next;
  }

  // The search shown changed to search (a what-if's, or another): its own record, kept from
  // the last time it was shown, or a new one; the record left is kept.
  // The what-if of a what-if state as the record names it: its part of the address.
  const whatIfText = (w) => (w ? Address.print(whatIf.fields(w)).slice(1) : "");
  function withSearch(state, search) {
    const fields = whatIfText(state.whatIf);
    const base = state.whatIf ? state.whatIf.session.search : search;
    const digest = state.whatIf ? record.sessionDigest(base, fields) : record.sessionDigest(search);
    const records = { ...state.records, [state.record.session]: state.record };
    const mine = records[digest] ?? record.make(digest, fields);
    delete records[digest];
    return { ...state, search, records, record: mine };
  }

  // A move to position to. In practice only what is revealed can be shown, and Forward from
  // the last revealed position asks the next one; any move closes the question open and
  // clears the last feedback.
  function go(state, to) {
    let next = { ...state };
    if (next.practice) {
      if (to > next.revealed && next.phase === "revealed" && next.revealed < end(next)) {
        next.phase = practice.phaseAfter(next.search, next.revealed, next.detail, next.kinds);
        next.tried = [];
      } else if (to < next.revealed && practice.asking(next.phase)) {
        next.phase = "revealed";
        next.chosen = [];
        next.typed = NO_TYPING;
      }
      to = Math.min(to, next.revealed);
    }
    next.step = Math.max(0, Math.min(end(next), to));
    if (next.practice && next.step < state.step && state.step === state.revealed) {
      next = noted(next, { type: "back", at: label(next, next.step) });
    }
    if (next.step === end(next)) next.playing = false;
    if (next.step !== state.step || next.phase !== state.phase) next.feedback = null;
    return next;
  }

  // A right answer, or Show me: the next position is revealed and shown.
  function reveal(state, feedback) {
    const step = state.step + 1;
    return { ...state, step, revealed: step, chosen: [], typed: NO_TYPING, tried: [], feedback,
             phase: step === end(state) ? "finished" : "revealed" };
  }
  // The verdict on an answer of this kind: the record takes it if it is the question's first,
  // and a right one asks the next question of the step or reveals it.
  function judged(state, kind, answer, verdict) {
    let next = { ...state, feedback: verdict };
    if (!state.tried.includes(kind)) {
      next = noted({ ...next, tried: [...state.tried, kind] }, {
        type: "answer", at: label(state, state.step + 1), kind,
        answer: record.answerText(kind, answer), verdict: verdict.verdict });
    }
    if (verdict.verdict === "wrong") return next;
    const then = state.detail ? null : practice.nextPhase(state.phase, state.kinds);
    return then === null ? reveal(next, verdict) : { ...next, phase: then, chosen: [],
                                                     typed: NO_TYPING };
  }

  function vertex(state, v) {
    if (!state.practice || v === null) return { ...state, pathTo: v };
    if (state.phase === "ask-dequeue") {
      return judged(state, "dequeue", v, practice.judgeDequeue(state.search, state, v));
    }
    if (state.phase === "ask-queue") {
      const queue = state.typed.queue.trim();
      return { ...state, typed: { ...state.typed, queue: queue === "" ? String(v) : `${queue}, ${v}` } };
    }
    if (state.phase === "ask-discovered") {
      const chosen = state.chosen.includes(v) ? state.chosen.filter((c) => c !== v)
                                              : sorted([...state.chosen, v]);
      return { ...state, chosen };
    }
    return { ...state, pathTo: v };
  }

  // Check: the vertices chosen, or the queue or the arrays as typed; a text that is no answer
  // is told so and counts as none.
  function check(state) {
    if (!state.practice) return state;
    const { search } = state;
    if (state.phase === "ask-discovered") {
      return judged(state, "discovered", state.chosen, practice.judgeDiscovered(search, state));
    }
    if (state.phase === "ask-queue") {
      const read = practice.readQueue(search, state.typed.queue);
      if (read.note) return { ...state, feedback: { verdict: "note", text: read.note } };
      return judged(state, "queue", read.vertices,
                    practice.judgeQueue(search, state, read.vertices));
    }
    if (state.phase === "ask-arrays") {
      const read = practice.readArrays(search, state.typed.d, state.typed.from);
      if (read.note) return { ...state, feedback: { verdict: "note", text: read.note } };
      return judged(state, "arrays", read.entries,
                    practice.judgeArrays(search, state, read.entries));
    }
    return state;
  }

  function answer(state, yes) {
    if (!state.practice || state.phase !== "ask-look") return state;
    return judged(state, "look", yes, practice.judgeLook(state.search, state, yes));
  }

  function showMe(state) {
    if (!state.practice || !practice.asking(state.phase)) return state;
    const next = state.search.viewAt(state.step + 1, state.detail);
    return reveal(noted(state, { type: "shown", at: label(state, state.step + 1) }),
                  { verdict: "wrong", text: state.search.fill(
                    "shown_step", { caption: state.search.caption(next) }) });
  }

  // The kinds asked by steps: those of record.KINDS named, the default for none; while
  // practising by steps, the question open is asked again by them.
  function kindsOf(kinds) {
    const chosen = record.KINDS.filter((kind) => (kinds || []).includes(kind));
    return chosen.length ? chosen : record.DEFAULT_KINDS;
  }
  function setKinds(state, kinds) {
    const next = { ...state, kinds: kindsOf(kinds) };
    if (next.kinds.join() === state.kinds.join()) return state;
    return next.practice && !next.detail ? setPractice({ ...next, step: next.revealed }, true)
                                         : next;
  }

  function play(state) {
    if (state.practice) return state;
    if (state.playing) return { ...state, playing: false };
    return { ...state, playing: true, step: state.step === end(state) ? 0 : state.step };
  }

  // Each neighbour, or the whole step: the page stays where the search is (a step K is the
  // end of its list, K.L).
  function setDetail(state, on) {
    const { k } = state.search.viewAt(state.step, state.detail);
    const step = on ? state.search.positionOf(k, Infinity) : k;
    const next = { ...state, playing: false, detail: on, step };
    return next.practice ? setPractice(next, true) : { ...next, revealed: end(next) };
  }

  // The address (address.js): the step K (K.J one neighbour at a time), the speed, detail and
  // practice. A step out of range is the nearest; a step K.J asks for one neighbour at a time.
  function readAddress(search, fields) {
    const { step: asked, speed } = fields;
    const detail = fields.detail || (asked !== null && asked.j !== undefined);
    let step = 0;
    if (asked !== null) {
      const k = Math.min(search.last, asked.k);
      step = detail ? search.positionOf(k, asked.j === undefined ? Infinity : asked.j) : k;
    }
    return { step, detail, practice: fields.practice,
             speed: SPEEDS.includes(speed) ? speed : null, kinds: kindsOf(fields.ask) };
  }
  function address(state) {
    const l = state.lesson;
    return Address.print({ ...whatIf.fields(state.whatIf),
                           step: Address.stepOf(state.search.viewAt(state.step, state.detail)),
                           speed: state.speed, detail: state.detail,
                           practice: state.practice,
                           ask: state.kinds.join() === record.DEFAULT_KINDS.join() ? null
                                                                               : state.kinds,
                           layers: l !== null && l.layers,
                           exercise: l !== null && l.exercise !== null ? l.exercise.seed
                                                                      : null });
  }
  function fromAddress(state, hash) {
    const fields = Address.parse(hash);
    const moved = state.whatIf ? whatIf.fromAddress(state.whatIf, fields) : null;
    if (moved && moved !== state.whatIf) {
      const search = whatIf.searchOf(moved);
      state = search === state.search ? { ...state, whatIf: moved }
        : setPractice({ ...withSearch({ ...state, whatIf: moved }, search), step: 0,
                        pathTo: null, playing: false, practice: false }, state.practice);
    }
    if (state.lesson && fields.layers !== state.lesson.layers) {
      state = { ...state, lesson: { ...state.lesson, layers: fields.layers } };
    }
    const wanted = readAddress(state.search, fields);
    if (wanted.kinds.join() !== state.kinds.join()) state = setKinds(state, wanted.kinds);
    let next = { ...state, speed: wanted.speed ?? state.speed };
    if (wanted.detail !== next.detail || wanted.practice !== next.practice) {
      next = { ...next, detail: wanted.detail, step: wanted.step, playing: false };
      return wanted.practice ? setPractice(next, true) : { ...setPractice(next, false) };
    }
    return go(next, wanted.step);
  }

  // The state of a page opened at the address hash; pairs, when given, the session's pairs as
  // its listings show them added, for the what-if; questions, the session's questions, and
  // exercise, the exercise the session is, if any (lesson-state.js).
  function initial(session, hash = "", pairs = null, { questions = [], exercise = null } = {}) {
    const fields = Address.parse(hash);
    const opened = pairs === null ? null
                                  : whatIf.fromAddress(whatIf.open(session, pairs), fields);
    const search = opened === null ? session : whatIf.searchOf(opened);
    const digest = record.sessionDigest(session, whatIfText(opened));
    const base = { search, step: 0, detail: false, pathTo: null, playing: false, speed: 1,
                   zoom: 1, practice: false, phase: "revealed", revealed: 0, chosen: [],
                   kinds: record.DEFAULT_KINDS, typed: NO_TYPING, tried: [], feedback: null,
                   record: record.make(digest, whatIfText(opened), exercise), records: {},
                   whatIf: opened, focus: search.root, found: "",
                   lesson: lesson.open(session, questions, exercise, fields.layers) };
    const wanted = readAddress(search, fields);
    const state = { ...base, detail: wanted.detail, step: wanted.step, speed: wanted.speed ?? 1,
                    kinds: wanted.kinds };
    return setPractice(state, wanted.practice);
  }

  // The drawing's tab stop, kept on a vertex; an id typed into #find-vertex moves it there.
  const focusOn = (state, v) => (Number.isInteger(v) && v >= 0 && v < state.search.n
    ? { ...state, focus: v } : state);
  function find(state, text) {
    const id = text.trim();
    if (/^\d+$/.test(id) && Number(id) < state.search.n) {
      return { ...state, focus: Number(id),
               found: state.search.fill("find_found", { v: Number(id) }) };
    }
    return { ...state, found: id === "" ? "" : state.search.fill(
      "find_none", { text: id, last: state.search.n - 1 }) };
  }

  // A question's walk back: the steps' messages move along it.
  const walking = (state) => state.lesson !== null && state.lesson.chosen !== null;
  function walk(state, message) {
    const l = state.lesson;
    const at = { first: 0, back: l.at - 1, forward: l.at + 1, last: lesson.walkEnd(l),
                 go: message.to, tick: state.playing ? l.at + 1 : l.at }[message.type];
    if (message.type === "play") {
      if (state.playing) return { ...state, playing: false };
      return { ...state, playing: true,
               lesson: l.at === lesson.walkEnd(l) ? lesson.walkTo(l, 0) : l };
    }
    const next = lesson.walkTo(l, at);
    return { ...state, lesson: next, playing: state.playing && next.at < lesson.walkEnd(next) };
  }
  // A question chosen (or none): the search shown at its end, in practice once it is over.
  function question(state, index) {
    if (state.lesson === null || (state.practice && state.phase !== "finished") ||
        (state.whatIf && state.whatIf.shown)) return state;
    const chosen = lesson.choose(state.lesson, index);
    if (chosen.chosen === null) return { ...state, lesson: chosen, playing: false };
    return { ...go({ ...state, playing: false }, end(state)), lesson: chosen, pathTo: null };
  }
  const WALK_MESSAGES = new Set(["first", "back", "forward", "last", "go", "tick", "play"]);

  function update(state, message) {
    if (message.type.startsWith("what-if-") && !state.whatIf) return state;
    if (walking(state) && WALK_MESSAGES.has(message.type)) return walk(state, message);
    if (walking(state) && message.type === "vertex" && message.v === null) {
      return question(state, null);
    }
    switch (message.type) {
      case "first": return go(state, 0);
      case "back": return go(state, state.step - 1);
      case "forward": return go(state, state.step + 1);
      case "last": return go(state, end(state));
      case "go": return go(state, message.to);
      case "play": return play(state);
      case "tick": return state.playing ? go(state, state.step + 1) : state;
      case "key": {
        const keyed = Keys.message(message.key);
        return keyed ? update(state, keyed) : state;
      }
      case "vertex": return vertex(state, message.v);
      case "speed":
        return SPEEDS.includes(message.speed) ? { ...state, speed: message.speed } : state;
      case "zoom": return { ...state, zoom: message.zoom };
      case "address": return fromAddress(state, message.hash);
      case "practice": return setPractice(state, !state.practice);
      case "detail": return setDetail(state, !state.detail);
      case "check": return check(state);
      case "answer": return answer(state, message.yes);
      case "reveal": return showMe(state);
      case "typed":
        return state.practice && ["queue", "d", "from"].includes(message.field)
          ? { ...state, typed: { ...state.typed, [message.field]: String(message.text) } } : state;
      case "kinds": return setKinds(state, message.kinds);
      case "name": return { ...state, record: record.named(state.record, String(message.text)) };
      case "focus": return focusOn(state, message.v);
      case "focusBy": return focusOn(state, state.focus + message.by);
      case "find": return find(state, message.text);
      case "search":
        return setPractice({ ...withSearch(state, message.search), step: 0, pathTo: null,
                             focus: message.search.root, found: "", practice: false },
                           state.practice);
      case "what-if-edit": return { ...state, whatIf: whatIf.edit(state.whatIf, message.text) };
      case "what-if-root": return { ...state, whatIf: whatIf.choose(state.whatIf, message.root) };
      case "what-if-run": return showWhatIf(state, whatIf.run(state.whatIf));
      case "what-if-back": return showWhatIf(state, whatIf.back(state.whatIf));
      case "question": return question(state, message.index);
      case "log": return go({ ...state, lesson: state.lesson && lesson.choose(state.lesson, null) },
                            message.to);
      case "layers":
        return state.lesson ? { ...state, lesson: { ...state.lesson,
                                                    layers: !state.lesson.layers } } : state;
      default: return state;
    }
  }

  // The what-if's state after Search or Back, and the search it shows, from its step 0 when
  // that is another search.
  function showWhatIf(state, w) {
    const search = whatIf.searchOf(w);
    const next = { ...state, whatIf: w,
                   lesson: state.lesson && lesson.choose(state.lesson, null) };
    if (search === state.search) return next;
    return setPractice({ ...withSearch(next, search), step: 0, pathTo: null, playing: false,
                         focus: search.root, found: "", practice: false }, state.practice);
  }

  // What the page's controls show, worked out from the state: which buttons are disabled.
  function disabled(state) {
    if (walking(state)) {
      const { at } = state.lesson;
      const last = lesson.walkEnd(state.lesson);
      return { first: at === 0, back: at === 0, forward: at === last, last: at === last,
               play: false };
    }
    const last = end(state);
    return { first: state.step === 0, back: state.step === 0,
             forward: state.step === last || (state.practice && state.step === state.revealed &&
                                              state.phase !== "revealed"),
             last: state.step === (state.practice ? state.revealed : last),
             play: state.practice };
  }

  return { SPEEDS, initial, update, address, disabled, walking };
})(...(typeof module === "object"
  ? [require("./practice.js"), require("./whatif-state.js"), require("./address.js"),
     require("./keys.js"), require("./record.js"), require("./lesson-state.js")]
  : [graphPathsPractice, graphPathsWhatIf, graphPathsAddress, graphPathsKeys, graphPathsRecord,
     graphPathsLessonState]));
if (typeof module === "object") module.exports = graphPathsUpdate;
