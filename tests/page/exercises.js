"use strict";
// The page's exercises under Node: reads [[seed, vertices, density], ...] as JSON on standard
// input and writes, for each, the input text and the places the page's generator gives, or the
// error it throws, for exercise_test.py to compare with the drawer's.
//
// usage: node exercises.js PAGE_FOLDER < cases.json > made.json
const path = require("path");

const Exercise = require(path.join(path.resolve(process.argv[2]), "exercise.js"));
const cases = JSON.parse(require("fs").readFileSync(0, "utf8"));
const made = cases.map(([seed, vertices, density]) => {
  try {
    const exercise = Exercise.generate(seed, vertices, density);
    return { text: Exercise.text(exercise), places: exercise.places, root: exercise.root };
  } catch (error) {
    return { error: error.name };
  }
});
process.stdout.write(JSON.stringify({ made, seeds: ["0", "007", "18446744073709551615",
  "18446744073709551616", "-1", "1e3", "", " 1", "123456789012345678901"].map(Exercise.seedOf) }));
