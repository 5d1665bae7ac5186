"use strict";
// The page's exercises under Node: reads { cases: [[seed, vertices, density], ...], words } as
// JSON on standard input and writes, for each, the input text and the places the page's generator gives, or the
// error it throws, and New graph's reading and search of it (lesson-state.js), for
// exercise_test.py to compare with the drawer's and the program's.
//
// usage: node exercises.js PAGE_FOLDER < cases.json > made.json
const path = require("path");

const folder = path.resolve(process.argv[2]);
const Exercise = require(path.join(folder, "exercise.js"));
const LessonState = require(path.join(folder, "lesson-state.js"));
const { cases, words } = JSON.parse(require("fs").readFileSync(0, "utf8"));
const made = cases.map(([seed, vertices, density]) => {
  try {
    const exercise = Exercise.generate(seed, vertices, density);
    // New graph's reading of it, as the program reads it, and its search.
    const made = LessonState.exercise(seed, vertices, density, words);
    return { text: Exercise.text(exercise), places: exercise.places, root: exercise.root,
             read: { text: made.text, notes: made.read.notes, n: made.read.n },
             found: { order: made.found.order, parent: made.found.parent,
                      lists: made.found.lists } };
  } catch (error) {
    return { error: error.name };
  }
});
process.stdout.write(JSON.stringify({ made, seeds: ["0", "007", "18446744073709551615",
  "18446744073709551616", "-1", "1e3", "", " 1", "123456789012345678901"].map(Exercise.seedOf) }));
