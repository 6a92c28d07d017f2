#include "inequality/copy_search.h"

#include <algorithm>
#include <bit>
#include <numeric>

#include "trust/copy_check.h"

namespace imset::inequality {
namespace {

// One step: a copy of the variable g over z.
struct Step {
  ci::Mask z = 0;
  ci::Mask g = 0;
  auto operator<=>(const Step&) const = default;
};
using CopyString = std::vector<Step>;

trust::CopyQuestion question_of(int n, const CopyString& string) {
  trust::CopyQuestion q{n, {}};
  for (const Step& s : string) q.steps.push_back({{s.g}, s.z});
  return q;
}

// A renaming of the n original variables, the copies kept in place.
using Renaming = std::vector<int>;

ci::Mask renamed(const Renaming& r, ci::Mask set) {
  ci::Mask out = set & ~((ci::Mask{1} << r.size()) - 1);
  for (std::size_t v = 0; v < r.size(); ++v) {
    if ((set >> v & 1) != 0) out |= ci::Mask{1} << r[v];
  }
  return out;
}

trust::Form renamed(const Renaming& r, const trust::Form& f) {
  trust::Form out(f.size());
  for (std::size_t s = 0; s < f.size(); ++s) out[renamed(r, static_cast<ci::Mask>(s))] = f[s];
  return out;
}

trust::Form negated(trust::Form f) {
  for (mpq_class& c : f) c = -c;
  return f;
}

// The renamings other than the identity that map the form to itself and
// each constraint to one of them (an equality perhaps to its negation).
std::vector<Renaming> symmetries(int n, const trust::Form& form, std::span<const trust::Given> given) {
  std::vector<Renaming> out;
  if (n > 8) return out;
  Renaming r(static_cast<std::size_t>(n));
  std::iota(r.begin(), r.end(), 0);
  while (std::next_permutation(r.begin(), r.end())) {
    if (renamed(r, form) != form) continue;
    const bool constraints_kept = std::all_of(given.begin(), given.end(), [&](const trust::Given& g) {
      const trust::Form image = renamed(r, g.form);
      return std::any_of(given.begin(), given.end(), [&](const trust::Given& h) {
        return h.equality == g.equality && (h.form == image || (g.equality && h.form == negated(image)));
      });
    });
    if (constraints_kept) out.push_back(r);
  }
  return out;
}

bool least_of_orbit(const CopyString& string, const std::vector<Renaming>& renamings) {
  return std::all_of(renamings.begin(), renamings.end(), [&](const Renaming& r) {
    CopyString image;
    for (const Step& s : string) image.push_back({renamed(r, s.z), renamed(r, s.g)});
    return !(image < string);
  });
}

// closure[Z] for every Z of the originals: the variables Z determines
// under the constraints (H(x|Z) = 0 proved Shannon-type); Z itself when
// there are no constraints.
std::vector<ci::Mask> closures(int n, std::span<const trust::Given> given, const lp::Deadline& deadline, long& lps) {
  std::vector<ci::Mask> out(std::size_t{1} << n);
  std::iota(out.begin(), out.end(), ci::Mask{0});
  if (given.empty()) return out;
  for (ci::Mask z = 0; z < out.size(); ++z) {
    for (int x = 0; x < n; ++x) {
      const ci::Mask bit = ci::Mask{1} << x;
      if ((z & bit) != 0) continue;
      trust::Form minus_h(out.size());  // −H(x|Z) >= 0
      minus_h[z] += 1;
      minus_h[z | bit] -= 1;
      const ShannonOutcome o = decide_shannon(n, minus_h, given, deadline, false);
      lps += o.lps;
      if (o.verdict == ShannonOutcome::Verdict::proved) out[z] |= bit;
    }
  }
  return out;
}

// A copy of what Z determines, or Z not closed: the step over the closure
// proves as much.
bool not_closed(const std::vector<ci::Mask>& closure, int n, const Step& s) {
  const ci::Mask originals = (ci::Mask{1} << n) - 1;
  const ci::Mask determined = closure[s.z & originals];
  return (determined & ~s.z) != 0;
}

// The most counterexamples kept in hand for one node's steps.
constexpr std::size_t max_in_hand = 8;

// The most of them handed down to a node's children.
constexpr std::size_t max_handed_down = 4;

struct Node {
  CopyString string;
  std::vector<trust::Values> in_hand;  // counterexamples meeting its copy constraints, the latest last
};

struct Search {
  int n;
  const trust::Form& form;
  std::span<const trust::Given> given;
  const lp::Deadline& deadline;
  std::vector<Renaming> renamings;
  std::vector<ci::Mask> closure;
  CopySearchResult result;

  // Whether the string is decided: proved (the search ends) or refuted
  // (its counterexample kept in `h`); false when the time ran out or no
  // answer passed its check. `in_hand`: counterexamples over the pool
  // before the last step, the latest last.
  bool decide(const CopyString& string, const std::vector<trust::Values>& in_hand, trust::Values& h, bool& proved) {
    const Step& last = string.back();
    const int pool = n + static_cast<int>(string.size()) - 1;
    const trust::CopyQuestion q = question_of(n, string);
    for (auto held = in_hand.rbegin(); held != in_hand.rend(); ++held) {
      trust::Values glued = glued_copy(*held, pool, last.z, last.g);
      if (trust::check_copy_counterexample(q, glued, form, given)) {
        ++result.figures.by_counterexample;
        h = std::move(glued);
        return true;
      }
    }
    if (lp::past(deadline)) return false;
    CopyOutcome o = decide_with_copies(q, form, given, deadline, false);
    ++result.figures.strings;
    result.figures.lps += o.lps;
    if (o.verdict == ShannonOutcome::Verdict::undecided) return false;
    proved = o.verdict == ShannonOutcome::Verdict::proved;
    if (proved) {
      result.question = q;
      result.outcome = std::move(o);
    } else {
      h = std::move(o.counterexample);
    }
    return true;
  }

  // For a refuted string: its counterexample h, and the node's others in
  // hand glued to its last step where they meet its constraints.
  std::vector<trust::Values> handed_down(const CopyString& string, const std::vector<trust::Values>& in_hand,
                                         trust::Values h) const {
    const trust::CopyQuestion q = question_of(n, string);
    const int pool = n + static_cast<int>(string.size()) - 1;
    std::vector<trust::Values> out;
    for (auto held = in_hand.rbegin(); held != in_hand.rend() && out.size() + 1 < max_handed_down; ++held) {
      trust::Values glued = glued_copy(*held, pool, string.back().z, string.back().g);
      if (glued != h && trust::check_copy_counterexample(q, glued, form, given)) out.push_back(std::move(glued));
    }
    std::reverse(out.begin(), out.end());
    out.push_back(std::move(h));
    return out;
  }

  // The children of one node: every step over its pool, in order; the
  // refuted ones into `next` when `keep`.
  bool expand(const Node& node, bool keep, std::vector<Node>& next) {
    const int pool = n + static_cast<int>(node.string.size());
    const ci::Mask all = (ci::Mask{1} << pool) - 1;
    std::vector<trust::Values> in_hand = node.in_hand;
    for (ci::Mask z = 1; z < all; ++z) {
      for (int v = 0; v < pool; ++v) {
        const Step step{z, ci::Mask{1} << v};
        if ((z & step.g) != 0) continue;
        CopyString string = node.string;
        string.push_back(step);
        if (!least_of_orbit(string, renamings)) {
          ++result.figures.by_symmetry;
          continue;
        }
        if (not_closed(closure, n, step)) {
          ++result.figures.by_closure;
          continue;
        }
        trust::Values h;
        bool proved = false;
        const long before = result.figures.strings;
        if (!decide(string, in_hand, h, proved)) return false;
        if (proved) return true;
        // A counterexample an LP found, less the new copy, meets the
        // node's own constraints: one more in hand for the next steps.
        if (result.figures.strings > before && in_hand.size() < max_in_hand) {
          in_hand.emplace_back(h.begin(), h.begin() + static_cast<long>(h.size() / 2));
        }
        result.question = question_of(n, string);
        result.outcome.counterexample = h;
        if (keep) next.push_back({string, handed_down(string, in_hand, std::move(h))});
      }
    }
    return true;
  }
};

}  // namespace

trust::Values glued_copy(const trust::Values& h, int pool, ci::Mask z, ci::Mask g) {
  const ci::Mask y = ci::Mask{1} << pool;
  trust::Values out(std::size_t{1} << (pool + 1));
  for (ci::Mask a = 0; a < y; ++a) {
    out[a] = h[a];
    lp::Integer least = h[a] + h[g];
    for (ci::Mask part = z;; part = (part - 1) & z) {
      least = std::min<lp::Integer>(least, h[a | part] + h[g | part] - h[part]);
      if (part == 0) break;
    }
    out[a | y] = least;
  }
  return out;
}

CopySearchResult search_copies(int n, const trust::Form& form, std::span<const trust::Given> given,
                               const trust::Values& shannon, int depth, const lp::Deadline& deadline) {
  Search search{n, form, given, deadline, symmetries(n, form, given), {}, {}};
  search.result.figures.depth = depth;
  search.closure = closures(n, given, deadline, search.result.figures.lps);
  search.result.question = {n, {}};
  search.result.outcome.counterexample = shannon;
  std::vector<Node> level{{{}, {shannon}}};
  for (int d = 1; d <= depth && !level.empty(); ++d) {
    std::vector<Node> next;
    for (const Node& node : level) {
      if (!search.expand(node, d < depth, next)) {
        search.result.end = lp::past(deadline) ? CopySearchResult::End::out_of_time : CopySearchResult::End::failed;
        return search.result;
      }
      if (search.result.outcome.verdict == ShannonOutcome::Verdict::proved) {
        search.result.end = CopySearchResult::End::found;
        return search.result;
      }
    }
    level = std::move(next);
  }
  search.result.end = CopySearchResult::End::none;
  return search.result;
}

}  // namespace imset::inequality
