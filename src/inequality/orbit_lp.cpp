/*
 * Decides a question over the orbits of a symmetry. given_orbits groups the constraints into
 * orbits under the generators. OrbitLp lays out one fixed row per orbit of nonempty subsets, with
 * column t, one column per constraint orbit and one per form orbit. decide_over_orbits runs primal
 * simplex on it. At an optimum with t near zero it first thins the form columns, then
 * read_shannon_optimum passes each reading to a Taker. The Taker expands the reading with
 * proof_from or values_from and keeps it only if the whole check passes.
 */
#include "inequality/orbit_lp.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "inequality/elimination.h"
#include "inequality/lp_reading.h"
#include "inequality/shannon_lp.h"
#include "inequality/sparse_proof.h"
#include "lp/rational.h"

namespace imset::inequality {
namespace {

// A constraint orbit: its column is scale·Σ images, each image the factor
// times one constraint.
struct GivenOrbit {
  bool equality = true;
  std::vector<std::pair<std::size_t, mpq_class>> images;  // (constraint, factor)
  SparseForm sum;
  // The lcm of the sum's denominators, so scale·sum has integer coefficients; coefficients 1/2 and
  // 2/3 give 6.
  lp::Integer scale = 1;
};

// Each constraint not yet placed seeds an orbit. Its form is closed under the generators
// breadth-first, each image is matched back to a constraint, and the matched images are summed by
// subset.
std::vector<GivenOrbit> given_orbits(const Question& q, std::span<const Renaming> generators) {
  std::vector<GivenOrbit> out;
  std::vector<char> placed(q.given.size(), 0);
  for (std::size_t k = 0; k < q.given.size(); ++k) {
    if (placed[k] != 0) continue;
    GivenOrbit orbit{q.equality[k], {}, {}, 1};
    std::vector<SparseForm> seen{q.given[k]};
    for (std::size_t next = 0; next < seen.size(); ++next) {
      for (const Renaming& g : generators) {
        SparseForm image;
        for (const auto& [s, c] : seen[next]) image.emplace_back(renamed(s, g), c);
        // Sorting by mask lets equal forms compare equal in the find below, whatever order the
        // renaming produced their entries in.
        std::sort(image.begin(), image.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        if (std::find(seen.begin(), seen.end(), image) == seen.end()) seen.push_back(std::move(image));
      }
    }
    std::map<ci::Mask, mpq_class> sum;
    for (const SparseForm& image : seen) {
      const auto match = matching_given(q, image, orbit.equality);  // preserves() found one for each
      if (!match) continue;
      placed[match->first] = 1;
      orbit.images.push_back(*match);
      for (const auto& [s, c] : image) sum[s] += c;
    }
    for (const auto& [s, c] : sum) {
      // Coefficients that cancel across images are dropped, so the column holds no zero entries.
      if (c == 0) continue;
      orbit.sum.emplace_back(s, c);
      lp::lcm_of_denominators(orbit.scale, c);
    }
    out.push_back(std::move(orbit));
  }
  return out;
}

class OrbitLp {
 public:
  OrbitLp(int n, const trust::Form& form, const Question& q, std::span<const Renaming> generators, const Orbits& orbits)
      : n_(n), orbits_(orbits), target_(integral(form)), givens_(given_orbits(q, generators)) {
    build();
  }

  lp::GlpkProblem& problem() { return problem_; }
  int rows() const { return static_cast<int>(orbits_.subset_rep.size()) - 1; }  // orbit 0 is {∅}
  // Column 1 is t and columns 2 to 1+givens are the constraint orbits, so form orbit o sits at
  // first_form_column()+o; with three constraint orbits, form orbit 0 is column 5.
  int first_form_column() const { return 2 + static_cast<int>(givens_.size()); }
  int columns() const { return first_form_column() + static_cast<int>(orbits_.form_rep.size()) - 1; }
  const lp::Integer& target(int row) const { return target_.values[orbits_.subset_rep[static_cast<std::size_t>(row)]]; }

  // With t held at 0, the proof's orbit sums made few (sparse_proof.h),
  // each weighed by its number of forms; false if not solved in time.
  bool make_sparse(const lp::Deadline& deadline) {
    // t is fixed at 0 and its cost cleared before form columns are dropped, so proof_from, which
    // rejects t != 0, can still read the result.
    problem_.set_column_fixed(1, 0.0);
    problem_.set_objective(1, 0.0);
    std::vector<double> weight;
    // One column stands for that many forms in the expanded proof.
    for (const std::size_t size : orbits_.forms) weight.push_back(static_cast<double>(size));
    return drop_while_feasible(problem_, first_form_column(), columns(), weight, deadline);
  }

  // x: k' first, then every column; the expanded proof, none while t != 0.
  std::optional<trust::ShannonProof> proof_from(const std::vector<mpq_class>& x, std::vector<OrbitSum>& sums) const;
  // y by row: the symmetric polymatroid, each subset y of its orbit's row
  // over the orbit's size, up to a factor.
  trust::Values values_from(const std::vector<mpq_class>& y) const;

 private:
  void build();
  void add_entries(std::vector<int>& ia, std::vector<int>& ja, std::vector<double>& ar) const;

  int n_;
  const Orbits& orbits_;
  Integral target_;
  std::vector<GivenOrbit> givens_;
  lp::GlpkProblem problem_;
};

void OrbitLp::add_entries(std::vector<int>& ia, std::vector<int>& ja, std::vector<double>& ar) const {
  const auto push = [&](int row, int column, double value) {
    // Row 0 would be the orbit of ∅, which has no row; zero values never enter the matrix.
    if (row <= 0 || value == 0) return;
    ia.push_back(row);
    ja.push_back(column);
    ar.push_back(value);
  };
  // t enters only the row of the full set's orbit, with coefficient −1.
  push(orbits_.of_subset[(std::size_t{1} << n_) - 1], 1, -1.0);
  for (std::size_t g = 0; g < givens_.size(); ++g) {
    for (const auto& [s, c] : givens_[g].sum) {
      if (orbits_.subset_rep[static_cast<std::size_t>(orbits_.of_subset[s])] != s) continue;
      // Only a representative subset has a row. Coefficients are scaled to integers, so 1/2 with
      // scale 2 enters as 1.
      push(orbits_.of_subset[s], 2 + static_cast<int>(g), lp::scaled_to(givens_[g].scale, c).get_d());
    }
  }
  // Σ over an orbit's forms, at each row's least subset.
  std::map<std::pair<int, int>, long> sums;  // (column, row)
  const std::size_t count = elementary_form_count(n_);
  for (std::size_t e = 0; e < count; ++e) {
    const trust::ElementaryForm f = elementary_form(n_, e);
    const int column = first_form_column() + orbits_.of_form[e];
    const auto add = [&](ci::Mask s, long c) {
      if (s != 0 && orbits_.subset_rep[static_cast<std::size_t>(orbits_.of_subset[s])] == s) {
        const std::pair<int, int> at(column, orbits_.of_subset[s]);
        sums[at] += c;
      }
    };
    // Each form adds h(i∪k) − h(k), and a mutual one also h(j∪k) − h(i∪j∪k). The form {x0, x1 | ∅}
    // gives +1 at {x0} and {x1} and −1 at {x0,x1}; its ∅ term is dropped by add.
    add(f.i | f.k, 1);
    add(f.k, -1);
    if (f.mutual()) {
      add(f.j | f.k, 1);
      add(f.i | f.j | f.k, -1);
    }
  }
  // Many forms of one orbit land on the same representative row; merging them first pushes each
  // (column, row) once.
  for (const auto& [place, c] : sums) push(place.second, place.first, static_cast<double>(c));
}

void OrbitLp::build() {
  problem_.add_rows(rows());
  problem_.add_columns(columns());
  // Index 0 of each array is a placeholder, since the matrix is loaded from index 1.
  std::vector<int> ia{0};
  std::vector<int> ja{0};
  std::vector<double> ar{0.0};
  add_entries(ia, ja, ar);
  problem_.load_matrix(ia, ja, ar);
  for (int r = 1; r <= rows(); ++r) {
    problem_.set_row_fixed(r, target_.values[orbits_.subset_rep[static_cast<std::size_t>(r)]].get_d());
  }
  problem_.set_column_at_least(1, 0.0);
  // Cost −1 on t means an objective near zero has t = 0 at the optimum.
  problem_.set_objective(1, -1.0);
  for (std::size_t g = 0; g < givens_.size(); ++g) {
    const int column = 2 + static_cast<int>(g);
    if (givens_[g].equality) {
      problem_.set_column_free(column);
    } else {
      problem_.set_column_at_least(column, 0.0);
    }
  }
  for (int j = first_form_column(); j <= columns(); ++j) problem_.set_column_at_least(j, 0.0);
}

std::optional<trust::ShannonProof> OrbitLp::proof_from(const std::vector<mpq_class>& x,
                                                       std::vector<OrbitSum>& sums) const {
  // x[0] is k' and x[1] is t; a proof needs k' > 0 and t exactly 0.
  if (x[0] <= 0 || x[1] != 0) return std::nullopt;
  // Integers for every multiplier: k', each constraint's μ, each orbit's z.
  std::vector<mpq_class> all{x[0] * target_.scale};
  // Indexed by constraint number from size one, so whole[1 + k] is constraint k's multiplier and
  // the orbit multipliers follow after them.
  std::vector<mpq_class> by_given(1);
  for (std::size_t g = 0; g < givens_.size(); ++g) {
    for (const auto& [k, c] : givens_[g].images) {
      if (by_given.size() <= k) by_given.resize(k + 1);
      // The orbit column's value times its scale and the image's factor, matching how GivenOrbit
      // builds the column.
      by_given[k] += x[2 + g] * givens_[g].scale * c;
    }
  }
  all.insert(all.end(), by_given.begin(), by_given.end());
  const std::size_t first_orbit = all.size();
  for (int j = first_form_column(); j <= columns(); ++j) all.push_back(x[static_cast<std::size_t>(j)]);
  // Scaling by the common denominator and dividing by the gcd gives the least integer multiple;
  // {1/2, 1, 3/2} becomes {1, 2, 3}. The gcd starts at 0 since gcd(0, a) = |a|.
  const lp::Integer d = lp::common_denominator(all);
  std::vector<lp::Integer> whole;
  lp::Integer divisor = 0;
  for (const mpq_class& v : all) {
    whole.push_back(lp::scaled_to(d, v));
    mpz_gcd(divisor.get_mpz_t(), divisor.get_mpz_t(), whole.back().get_mpz_t());
  }
  for (lp::Integer& v : whole) v /= divisor;
  trust::ShannonProof proof{whole[0], {}, {}};
  for (std::size_t k = 0; k < by_given.size(); ++k) {
    if (whole[1 + k] != 0) proof.given.emplace_back(k, whole[1 + k]);
  }
  sums.clear();
  for (std::size_t o = 0; o < orbits_.form_rep.size(); ++o) {
    if (whole[first_orbit + o] == 0) continue;
    // A negative multiplier on an orbit of forms is rejected.
    if (whole[first_orbit + o] < 0) return std::nullopt;
    sums.push_back({elementary_form(n_, orbits_.form_rep[o]), orbits_.forms[o], whole[first_orbit + o]});
  }
  const std::size_t count = elementary_form_count(n_);
  for (std::size_t e = 0; e < count; ++e) {
    // Every form takes its orbit's multiplier, expanding the orbit column back to single forms.
    const lp::Integer& z = whole[first_orbit + static_cast<std::size_t>(orbits_.of_form[e])];
    if (z != 0) proof.elementary.emplace_back(elementary_form(n_, e), z);
  }
  std::sort(proof.elementary.begin(), proof.elementary.end(), [&](const auto& p, const auto& q) {
    return std::tie(p.first.j, p.first.i, p.first.k) < std::tie(q.first.j, q.first.i, q.first.k);
  });
  return proof;
}

trust::Values OrbitLp::values_from(const std::vector<mpq_class>& y) const {
  std::vector<mpq_class> h(std::size_t{1} << n_, 0);
  // h[0] stays 0. Each nonempty subset gets its orbit's dual shared over the orbit's subsets: dual
  // 1 over an orbit of three gives 1/3 each, which the common denominator below turns into 1.
  for (std::size_t s = 1; s < h.size(); ++s) {
    const auto o = static_cast<std::size_t>(orbits_.of_subset[s]);
    h[s] = y[o] / static_cast<unsigned long>(orbits_.subsets[o]);
  }
  const lp::Integer d = lp::common_denominator(h);
  trust::Values out;
  out.reserve(h.size());
  for (const mpq_class& v : h) out.push_back(lp::scaled_to(d, v));
  return out;
}

// Takes a proof or counterexample read off the orbit LP once it passes
// its check whole.
struct Taker {
  int n;
  const trust::Form& form;
  std::span<const trust::Given> given;
  OrbitLp& lp;
  ShannonOutcome& out;

  bool proof(const std::vector<mpq_class>& x) {
    std::vector<OrbitSum> sums;
    std::optional<trust::ShannonProof> proof = lp.proof_from(x, sums);
    // Nothing is stored unless the expanded proof passes the check, so false lets
    // read_shannon_optimum go on to its next step.
    if (!proof || !trust::check_shannon_proof(n, form, given, *proof)) return false;
    out.verdict = ShannonOutcome::Verdict::proved;
    out.proof = std::move(*proof);
    out.orbit_sums = std::move(sums);
    return true;
  }
  bool counterexample(const std::vector<mpq_class>& y) {
    return take_either_sign(n, lp.values_from(y), form, given, out);
  }
};

}  // namespace

ShannonOutcome decide_over_orbits(int n, const trust::Form& form, std::span<const trust::Given> given,
                                  const Question& question, std::span<const Renaming> generators, const Orbits& orbits,
                                  const lp::Deadline& deadline) {
  const lp::Clock::time_point start = lp::Clock::now();
  ShannonOutcome out;
  OrbitLp lp(n, form, question, generators, orbits);
  ++out.lps;
  if (lp.problem().simplex(lp::SimplexMethod::primal, deadline) == lp::SimplexEnd::optimal) {
    // An objective near zero means t = 0, a proof. Its form orbits are thinned first, and if that
    // fails the outcome returns undecided, with no symmetry or time set.
    if (lp.problem().objective_value() > -1e-9 && !lp.make_sparse(deadline)) return out;
    Taker taker{n, form, given, lp, out};
    read_shannon_optimum(
        lp, [&](const std::vector<mpq_class>& x) { return taker.proof(x); },
        [&](const std::vector<mpq_class>& y) { return taker.counterexample(y); });
  }
  out.symmetry.assign(generators.begin(), generators.end());
  out.solve_seconds = lp::seconds_since(start);
  return out;
}

}  // namespace imset::inequality
