"use strict";
// The record of a practice, without a DOM: what a student hands in and a teacher's
// graph-paths-draw --grade re-scores from the session itself (grade.py reads and scores it
// the same way, word for word). update.js keeps a record in the state and adds to it; the
// score the page shows is worked out from the record alone.
//
// A record is { session, exercise, whatIf, name, events }:
//   session  the digest of the search practised: SHA-256, in hex, of the session's five facts
//            as factsText writes them, and when a what-if changed them, of that digest and the
//            what-if's fields (sessionDigest);
//   exercise the exercise the session is ({ seed, vertices, density }, as --exercise makes
//            it), or null: it is in the session's facts already, and names the input that
//            makes the session again;
//   whatIf   the what-if's fields of the address ("" for the session's own search);
//   name     what the student typed as a name ("" for none);
//   events   in the order they happened, each one line of the text:
//     { type: "on", at, mode, kinds }   practice switched on (or its mode or kinds changed) at
//                                       position at; mode "steps" or "each" (one neighbour at
//                                       a time), kinds the questions asked by steps;
//     { type: "off", at }               practice switched off at at;
//     { type: "back", at }              moved back from the last position revealed to at;
//     { type: "answer", at, kind, answer, verdict }
//                                       the first answer given to the question of this kind
//                                       about position at, each time it is asked (it is asked
//                                       again after Back), as answerText writes it, and the
//                                       page's verdict, "right" or "wrong";
//     { type: "shown", at }             Show me, at the question about at.
//   A position is named as the page names it: K by steps, K.J one neighbour at a time.
//
// The text (text, parse): plain lines, a version line first, then
//   session HEX, exercise SEED VERTICES DENSITY (when there is one), what-if FIELDS (when there
//   is one), name NAME (when there is one), the events
//   ("on 0 steps dequeue,discovered", "off 5", "back 3", "4 dequeue 2 right",
//   "4 discovered 3,4 right", "4 queue 3,4 wrong", "4 arrays d[3]=2,fromVertex[3]=1 right",
//   "5.1 look yes right", "6 shown"), and last "end HEX", the first 16 hex digits of the
//   SHA-256 of every line before it, each with its line feed, which the text ends with too.
const graphPathsRecord = (() => {
  const VERSION = "graph-paths-draw practice record 1";
  const KINDS = ["dequeue", "discovered", "queue", "arrays"]; // asked by steps, in this order
  const EACH_KINDS = ["dequeue", "look"]; // asked one neighbour at a time
  const DEFAULT_KINDS = ["dequeue", "discovered"];

  // SHA-256 of a text's UTF-8 bytes, in hex.
  const K = new Uint32Array([
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
    0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
    0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
    0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
    0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
    0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
    0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
    0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
    0xc67178f2]);
  function sha256(text) {
    const bytes = new TextEncoder().encode(text);
    const blocks = Math.ceil((bytes.length + 9) / 64);
    const data = new Uint8Array(blocks * 64);
    data.set(bytes);
    data[bytes.length] = 0x80;
    const view = new DataView(data.buffer);
    const bits = bytes.length * 8;
    view.setUint32(data.length - 8, Math.floor(bits / 0x100000000));
    view.setUint32(data.length - 4, bits >>> 0);
    const h = new Uint32Array([0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f,
                               0x9b05688c, 0x1f83d9ab, 0x5be0cd19]);
    const w = new Uint32Array(64);
    const rotr = (x, n) => (x >>> n) | (x << (32 - n));
    for (let b = 0; b < blocks; b++) {
      for (let i = 0; i < 16; i++) w[i] = view.getUint32(b * 64 + i * 4);
      for (let i = 16; i < 64; i++) {
        const s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >>> 3);
        const s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >>> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
      }
      let [a, bb, c, d, e, f, g, hh] = h;
      for (let i = 0; i < 64; i++) {
        const t1 = (hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                    K[i] + w[i]) >>> 0;
        const t2 = ((rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & bb) ^ (a & c) ^ (bb & c)))
                   >>> 0;
        hh = g; g = f; f = e; e = (d + t1) >>> 0; d = c; c = bb; bb = a; a = (t1 + t2) >>> 0;
      }
      const add = [a, bb, c, d, e, f, g, hh];
      for (let i = 0; i < 8; i++) h[i] = (h[i] + add[i]) >>> 0;
    }
    return [...h].map((x) => x.toString(16).padStart(8, "0")).join("");
  }

  // The five facts as one text: a line each for n, the root, the dequeue order and the dump,
  // and a line a vertex for the lists.
  function factsText({ n, root, lists, order, parent }) {
    const parts = [`graph-paths session\nn ${n}\nroot ${root}\n`];
    for (let v = 0; v < n; v++) parts.push(`list ${v}:${lists[v].map((w) => ` ${w}`).join("")}\n`);
    parts.push(`order ${order.join(" ")}\nparent ${Array.from(parent).join(" ")}\n`);
    return parts.join("");
  }
  // The digest of a session's search, or of a what-if of it (its fields, not "").
  const digests = new WeakMap();
  function sessionDigest(facts, whatIf = "") {
    if (!digests.has(facts)) digests.set(facts, sha256(factsText(facts)));
    const own = digests.get(facts);
    return whatIf === "" ? own : sha256(`${own}\nwhat-if ${whatIf}\n`);
  }

  function make(session, whatIf = "", exercise = null) {
    return { session, exercise: exercise && { seed: String(exercise.seed),
                                              vertices: exercise.vertices,
                                              density: exercise.density },
             whatIf, name: "", events: [] };
  }
  const add = (record, event) => ({ ...record, events: [...record.events, event] });
  // A name as the text keeps it: one line, no controls, at most 100 characters.
  const cleanName = (text) => text.replace(/[\u0000-\u001f\u007f-\u009f\u2028\u2029]/g, " ")
    .trim().slice(0, 100);
  const named = (record, name) => ({ ...record, name: cleanName(name) });

  // The answers as the text writes them.
  const list = (values, none) => (values.length ? values.join(",") : none);
  function answerText(kind, answer) {
    switch (kind) {
      case "dequeue": return String(answer);
      case "discovered": return list([...answer].sort((a, b) => a - b), "none");
      case "queue": return list(answer, "empty");
      case "arrays": return list(answer.map(({ array, v, value }) => `${array}[${v}]=${value}`),
                                 "none");
      default: return answer ? "yes" : "no";
    }
  }

  function eventLine(e) {
    switch (e.type) {
      case "on": return `on ${e.at} ${e.mode}${e.mode === "steps" ? ` ${e.kinds.join(",")}` : ""}`;
      case "off": return `off ${e.at}`;
      case "back": return `back ${e.at}`;
      case "shown": return `${e.at} shown`;
      default: return `${e.at} ${e.kind} ${e.answer} ${e.verdict}`;
    }
  }
  function text(record) {
    const lines = [VERSION, `session ${record.session}`];
    const e = record.exercise;
    if (e) lines.push(`exercise ${e.seed} ${e.vertices} ${e.density}`);
    if (record.whatIf) lines.push(`what-if ${record.whatIf}`);
    if (record.name) lines.push(`name ${record.name}`);
    for (const e of record.events) lines.push(eventLine(e));
    const body = lines.map((line) => `${line}\n`).join("");
    return `${body}end ${sha256(body).slice(0, 16)}\n`;
  }

  // The text of a record read back: { ok: true, record } or { ok: false, line, why }, line
  // the number of the first line that is not what text writes (counted from 1). Whether its
  // positions and answers fit a search is the score's to say.
  const STEP = /^\d{1,9}$/;
  const SUB = /^\d{1,9}\.\d{1,9}$/;
  const ANSWER = {
    dequeue: /^\d{1,9}$/,
    discovered: /^(none|\d{1,9}(,\d{1,9})*)$/,
    queue: /^(empty|\d{1,9}(,\d{1,9})*)$/,
    arrays: /^(none|(d|fromVertex)\[\d{1,9}\]=-?\d{1,9}(,(d|fromVertex)\[\d{1,9}\]=-?\d{1,9})*)$/,
    look: /^(yes|no)$/,
  };
  function parse(source) {
    const lines = source.split("\n");
    const bad = (i, why) => ({ ok: false, line: i + 1, why });
    if (lines[lines.length - 1] === "") lines.pop();
    else if (lines.length) return bad(lines.length - 1, "the record does not end with a line feed");
    if (lines[0] !== VERSION) return bad(0, `the first line is not "${VERSION}"`);
    const session = /^session ([0-9a-f]{64})$/.exec(lines[1] ?? "");
    if (!session) return bad(1, "the second line is not the session's digest");
    const record = make(session[1]);
    let i = 2;
    const exercise = /^exercise (\d{1,20}) (\d{1,3}) (\d{1,3})$/.exec(lines[i] ?? "");
    if (exercise) {
      record.exercise = { seed: exercise[1], vertices: Number(exercise[2]),
                          density: Number(exercise[3]) };
      i += 1;
    }
    if (lines[i]?.startsWith("what-if ")) record.whatIf = lines[i++].slice(8);
    if (lines[i]?.startsWith("name ")) record.name = lines[i++].slice(5);
    for (; i < lines.length && !lines[i].startsWith("end "); i++) {
      const event = readEvent(lines[i]);
      if (typeof event === "string") return bad(i, event);
      record.events.push(event);
    }
    if (i === lines.length) return bad(i, "the record ends before its end line");
    if (i !== lines.length - 1) return bad(i + 1, "a line follows the end line");
    const body = lines.slice(0, i).map((line) => `${line}\n`).join("");
    if (lines[i] !== `end ${sha256(body).slice(0, 16)}`) {
      return bad(i, "the end line does not match the lines before it: the record was changed " +
                    "after it was saved");
    }
    return { ok: true, record };
  }
  // One event's line read, or why it is not one.
  function readEvent(line) {
    const t = line.split(" ");
    const at = (label, mode) => (mode === "steps" ? STEP : SUB).test(label) ||
                                (label === "0" && mode === "each");
    if (t[0] === "on" && t.length >= 3) {
      if (t[2] === "steps" && t.length === 4 && STEP.test(t[1])) {
        const kinds = t[3].split(",");
        if (kinds.every((k) => KINDS.includes(k)) &&
            kinds.join() === KINDS.filter((k) => kinds.includes(k)).join()) {
          return { type: "on", at: t[1], mode: "steps", kinds };
        }
        return "the kinds asked are not dequeue, discovered, queue, arrays, in that order";
      }
      if (t[2] === "each" && t.length === 3 && at(t[1], "each")) {
        return { type: "on", at: t[1], mode: "each", kinds: EACH_KINDS };
      }
      return "not a line that switches practice on";
    }
    if ((t[0] === "off" || t[0] === "back") && t.length === 2 &&
        (STEP.test(t[1]) || SUB.test(t[1]))) {
      return { type: t[0], at: t[1] };
    }
    if (t.length === 2 && t[1] === "shown" && (STEP.test(t[0]) || SUB.test(t[0]))) {
      return { type: "shown", at: t[0] };
    }
    if (t.length === 4 && ANSWER[t[1]] && (STEP.test(t[0]) || SUB.test(t[0]))) {
      if (!ANSWER[t[1]].test(t[2])) return `"${t[2]}" is not an answer to a ${t[1]} question`;
      if (t[3] !== "right" && t[3] !== "wrong") return "the verdict is not right or wrong";
      return { type: "answer", at: t[0], kind: t[1], answer: t[2], verdict: t[3] };
    }
    return "not a line of a practice record";
  }

  // The record's events against a search, in order: every answer's position and kind one the
  // mode then asks, each question the one after the last revealed or the one asked again, no
  // position beyond the search. Returns null or { event, why } (event: its index).
  //   search: { end(detail), position(label) (the position a label names in its mode, or
  //   -1), label(p, detail) }.
  function misfit(record, search) {
    let mode = null;
    let kinds = [];
    let frontier = -1; // the last position asked, or the one practice was switched on at
    let asking = -1;
    let next = 0; // the index in kinds of the question the asking open asks next
    for (const [i, e] of record.events.entries()) {
      const fail = (why) => ({ event: i, why });
      const detail = e.at.includes(".") ||
                     (e.at === "0" && (e.type === "on" ? e.mode : mode) === "each");
      const p = search.position(e.at, detail);
      if (p < 0) return fail(`the search has no ${detail ? "sub-step" : "step"} ${e.at}`);
      if (e.type === "on") {
        mode = e.mode;
        kinds = e.kinds;
        frontier = p;
        asking = -1;
        next = 0;
        continue;
      }
      if (e.type === "off") {
        mode = null;
        continue;
      }
      if (mode === null) return fail("practice is off here");
      if ((mode === "each") !== detail) return fail(`${e.at} is not a position of this mode`);
      if (e.type === "back") {
        if (p > frontier) return fail(`back to ${e.at}, beyond the questions so far`);
        next = 0;
        continue;
      }
      if (e.type === "answer" && (!kinds.includes(e.kind) ||
          (detail && (e.kind === "dequeue") !== e.at.endsWith(".0")))) {
        return fail(`a ${e.kind} question, which practice does not ask about ${e.at}`);
      }
      if (p !== asking) {
        if (p !== Math.max(frontier, asking) + 1) {
          return fail(`a question about ${e.at} where the next one asked is about ` +
                      `${search.label(Math.max(frontier, asking) + 1, detail)}`);
        }
        asking = p;
        next = 0;
      }
      if (e.type === "shown") {
        next = kinds.length;
      } else if (!detail) {
        if (kinds[next] !== e.kind) {
          return fail(next < kinds.length ? `a ${e.kind} question where practice asks the ` +
                                            `${kinds[next]} one` : `a ${e.kind} question asked twice`);
        }
        next += 1;
      }
    }
    return null;
  }

  // The score of a record, from its events alone: by mode, the positions asked (each asked at
  // least once, so that its first answers count), of how many, those right at the first try
  // (every question about it right at its first asking, and no Show me) and those shown; and
  // where practice was switched off before the end. verdict(event) is an answer's verdict
  // (the record's own by default; grade.py passes its own). Returns null when nothing was
  // asked, else { text, missed: [{ label, detail }] }.
  function score(record, search, words, verdict = (e) => e.verdict) {
    const fill = (name, values) => words[name].replace(/\{(\w+)\}/g, (all, key) =>
      (key in values ? String(values[key]) : all));
    const modes = { steps: new Map(), each: new Map() }; // position -> { right, shown }
    const offs = [];
    for (const e of record.events) {
      if (e.type === "off") {
        const detail = e.at.includes(".");
        if (search.position(e.at, detail) < search.end(detail)) offs.push(e.at);
      }
      if (e.type !== "answer" && e.type !== "shown") continue;
      const detail = e.at.includes(".");
      const seen = modes[detail ? "each" : "steps"];
      const p = search.position(e.at, detail);
      if (!seen.has(p)) seen.set(p, { right: true, shown: false, kinds: new Set() });
      const step = seen.get(p);
      if (e.type === "shown") step.shown = true;
      else if (!step.kinds.has(e.kind)) {
        step.kinds.add(e.kind);
        if (verdict(e) !== "right") step.right = false;
      }
    }
    const clauses = [];
    const missed = [];
    for (const [mode, seen] of Object.entries(modes)) {
      if (seen.size === 0) continue;
      const detail = mode === "each";
      const asked = [...seen.keys()].sort((a, b) => a - b);
      const ranges = [];
      for (const p of asked) {
        const last = ranges[ranges.length - 1];
        if (last && last[1] === p - 1) last[1] = p;
        else ranges.push([p, p]);
      }
      const name = (p) => search.label(p, detail);
      const covered = ranges.map(([a, b]) => (a === b ? name(a) : fill("score_range",
        { from: name(a), to: name(b) }))).join(", ");
      let right = 0;
      let shown = 0;
      for (const p of asked) {
        const step = seen.get(p);
        if (step.shown) shown += 1;
        if (step.right && !step.shown) right += 1;
        else missed.push({ label: name(p), detail });
      }
      const unit = (count) => words[`unit_${detail ? "sub" : "step"}${count === 1 ? "" : "s"}`];
      clauses.push(fill("score", {
        covered: `${unit(asked.length)} ${covered}`, total: search.end(detail), right,
        asked: asked.length, unit: unit(asked.length),
        shown: shown ? fill("score_shown", { shown }) : "" }));
    }
    if (clauses.length === 0) return null;
    let text = clauses.join(words.score_and);
    if (offs.length) {
      text += fill("score_off", { list: offs.map((at) => fill("score_step", { label: at }))
        .join(", ") });
    }
    return { text, missed };
  }

  return { VERSION, KINDS, EACH_KINDS, DEFAULT_KINDS, sha256, factsText, sessionDigest, make,
           add, named, answerText, eventLine, text, parse, misfit, score };
})();
if (typeof module === "object") module.exports = graphPathsRecord;
