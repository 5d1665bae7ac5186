"use strict";
// Exercises: a graph and a root made from a seed alone, as the drawer's exercise.py makes them,
// number for number (splitmix64 on BigInt, integer coordinates), so that the page's New graph
// and `graph-paths-draw --exercise SEED` give the same input and the same drawing. Nothing here
// touches the page.
//
// generate(seed, vertices, density): seed a string of decimal digits (or a BigInt), 0 to
//   2^64 - 1; vertices and density within VERTICES and DENSITY, each [least, most, default].
//   Returns { seed, vertices, density, n, pairs, root, places }: the pairs in the input's
//   order, places[v] = [x, y], integers, y downwards. Throws a RangeError outside the bounds.
// text(exercise): the input graph-paths reads: the count, one pair a line, -1 -1, the root.
// seedOf(text): the seed text names, as a string without leading zeros, or null.
const graphPathsExercise = (() => {
  const SEED_LAST = (1n << 64n) - 1n;
  const MASK = SEED_LAST;
  const VERTICES = [2, 60, 8];
  const DENSITY = [0, 100, 25];
  const SPACING = 100;
  const JITTER = 20;
  const NEAR = 3;

  // splitmix64: each number is the state, advanced by a constant, mixed.
  function numbers(seed) {
    let state = BigInt(seed) & MASK;
    const next = () => {
      state = (state + 0x9E3779B97F4A7C15n) & MASK;
      let z = state;
      z = ((z ^ (z >> 30n)) * 0xBF58476D1CE4E5B9n) & MASK;
      z = ((z ^ (z >> 27n)) * 0x94D049BB133111EBn) & MASK;
      return z ^ (z >> 31n);
    };
    return { below: (m) => Number(next() % BigInt(m)) };
  }

  // The first count places of items shuffled in place (a partial Fisher-Yates shuffle).
  function shuffleFirst(items, count, random) {
    for (let i = 0; i < count; i++) {
      const j = i + random.below(items.length - i);
      [items[i], items[j]] = [items[j], items[i]];
    }
  }

  function seedOf(text) {
    if (!/^\d{1,20}$/.test(text)) return null;
    const seed = BigInt(text);
    return seed <= SEED_LAST ? seed.toString() : null;
  }

  function generate(seed, vertices = VERTICES[2], density = DENSITY[2]) {
    const big = BigInt(seed);
    const within = (value, [least, most]) => Number.isInteger(value) && value >= least &&
                                               value <= most;
    if (big < 0n || big > SEED_LAST || !within(vertices, VERTICES) || !within(density, DENSITY)) {
      throw new RangeError("an exercise's seed, vertices or density out of its bounds");
    }
    const random = numbers(big);
    const n = vertices;
    let side = 1;
    while (side * side < 2 * n) side++;
    // The places: n cells of a side x side grid, shuffled, each vertex near its cell's centre.
    const cells = Array.from({ length: side * side }, (_, i) => i);
    shuffleFirst(cells, n, random);
    const places = [];
    for (let v = 0; v < n; v++) {
      const x = SPACING * (cells[v] % side) + random.below(2 * JITTER + 1) - JITTER;
      const y = SPACING * Math.floor(cells[v] / side) + random.below(2 * JITTER + 1) - JITTER;
      places.push([x, y]);
    }
    // The edges: the shortest pairs that join the graph into one piece (Kruskal's tree), then
    // extra ones among the shortest of the rest.
    const pairs = [];
    for (let u = 0; u < n; u++) {
      for (let v = u + 1; v < n; v++) {
        const dx = places[u][0] - places[v][0];
        const dy = places[u][1] - places[v][1];
        pairs.push([dx * dx + dy * dy, u, v]);
      }
    }
    pairs.sort((a, b) => a[0] - b[0] || a[1] - b[1] || a[2] - b[2]);
    const piece = Array.from({ length: n }, (_, i) => i);
    const top = (v) => {
      while (piece[v] !== v) v = piece[v];
      return v;
    };
    const taken = [];
    const rest = [];
    for (const [, u, v] of pairs) {
      const a = top(u);
      const b = top(v);
      if (a !== b) {
        piece[Math.max(a, b)] = Math.min(a, b);
        taken.push([u, v]);
      } else {
        rest.push([u, v]);
      }
    }
    const candidates = rest.slice(0, NEAR * n);
    const extra = Math.min(Math.floor((n * density) / 100), candidates.length);
    shuffleFirst(candidates, extra, random);
    taken.push(...candidates.slice(0, extra));
    // The input's order: the pairs shuffled, each turned round or not.
    shuffleFirst(taken, taken.length ? taken.length - 1 : 0, random);
    for (const pair of taken) {
      if (random.below(2)) pair.reverse();
    }
    const root = random.below(n);
    return { seed: big.toString(), vertices, density, n, pairs: taken, root, places };
  }

  const text = (exercise) =>
    [`${exercise.n}\n`, ...exercise.pairs.map(([a, b]) => `${a} ${b}\n`), "-1 -1\n",
     `${exercise.root}\n`].join("");

  return { VERTICES, DENSITY, SEED_LAST: SEED_LAST.toString(), generate, text, seedOf };
})();
if (typeof module === "object") module.exports = graphPathsExercise;
