"use strict";
// The lesson's part of the page's state, without a DOM: update.js keeps it in state.lesson and
// hands it here for the questions' messages, the layers and New graph.
//
// state.lesson:
//   questions  the session's questions, in order, each { line, v, retries, lines, walk }: the
//              line of its prompt, the vertex asked about, the things typed before it that
//              were no integer, the program's lines (its retry text for each, then its answer)
//              and the walk back (lesson.js's walkBack; [] for a vertex not reached);
//   chosen     the question whose walk is shown, or null: while one is, the step controls,
//              the keys and Play move along its walk instead of the search;
//   at         the entry of the walk shown, 0 (the vertex asked about) to its last (the root);
//   layers     whether the drawing shows the layers instead of the graph's own shape;
//   exercise   the exercise the page shows ({ seed, vertices, density }), or null.
//
// walkView(l) is what the drawing shows of a walk: { v, text, edges, path }: the vertex at
// the entry shown, the program's line for it, the edges marked so far and the vertices passed
// (a Set); null when no question is chosen. For a vertex not reached, v is null and text the
// program's answer.
const graphPathsLessonState = ((model, lesson, Exercise, WhatIf) => {
  function open(search, questions = [], exercise = null, layers = false) {
    const retry = search.words.whatif_retry;
    return {
      questions: questions.map(({ line, v, retries }) => {
        const { answer, walk } = lesson.walkBack(search, v);
        return { line, v, retries, lines: [...new Array(retries).fill(retry), ...answer], walk };
      }),
      chosen: null, at: 0, layers, exercise,
    };
  }

  const walkOf = (l) => (l.chosen === null ? null : l.questions[l.chosen].walk);
  const last = (l) => Math.max(0, walkOf(l).length - 1);
  const choose = (l, i) => ({ ...l, chosen: Number.isInteger(i) && i >= 0 &&
                                            i < l.questions.length ? i : null, at: 0 });
  const walkTo = (l, at) => ({ ...l, at: Math.max(0, Math.min(last(l), at)) });
  const walkEnd = (l) => last(l);

  function walkView(l) {
    if (l.chosen === null) return null;
    const question = l.questions[l.chosen];
    const { walk } = question;
    if (walk.length === 0) {
      return { v: null, text: question.lines[question.lines.length - 1], edges: [],
               path: new Set() };
    }
    const entry = walk[l.at];
    return { v: entry.v, text: entry.text, edges: lesson.walkEdges(walk, l.at),
             path: new Set(walk.slice(0, l.at + 1).map((e) => e.v)) };
  }

  // The exercise after the one shown (the first, seed 1, on a page of a session), or the one
  // an address names: { exercise, places, text, read, found, search }: its input read as the
  // program reads it, its search (WhatIf's, with words, the page's table) and that search as
  // model.js makes it, or null when the generator refuses the seed or the options.
  function exercise(seed, vertices, density, words) {
    let made;
    try {
      made = Exercise.generate(seed, vertices, density);
    } catch (error) {
      return null;
    }
    const text = Exercise.text(made);
    const read = WhatIf.readInput(text, words);
    const found = WhatIf.search(read.n, read.pairs, read.root);
    return { exercise: { seed: made.seed, vertices, density }, places: made.places, text, read,
             found, search: model.makeSearch(found, words) };
  }
  function next(l, words) {
    const [, , vertices] = Exercise.VERTICES;
    const [, , density] = Exercise.DENSITY;
    if (l.exercise === null) return exercise("1", vertices, density, words);
    const seed = BigInt(l.exercise.seed) + 1n;
    return exercise(seed > BigInt(Exercise.SEED_LAST) ? "0" : seed.toString(),
                    l.exercise.vertices, l.exercise.density, words);
  }

  return { open, choose, walkTo, walkEnd, walkView, exercise, next };
})(...(typeof module === "object"
  ? [require("./model.js"), require("./lesson.js"), require("./exercise.js"),
     require("./whatif.js")]
  : [graphPathsModel, graphPathsLesson, graphPathsExercise, WhatIf]));
if (typeof module === "object") module.exports = graphPathsLessonState;
