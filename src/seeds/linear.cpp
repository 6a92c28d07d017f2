#include "seeds/linear.h"

#include <array>
#include <bit>
#include <cstdint>
#include <random>

#include "seeds/active_trail.h"

namespace imset::seeds {
namespace {

constexpr std::uint64_t prime = 2'147'483'647;  // 2^31 − 1
using Vector = std::array<std::uint64_t, 32>;   // over at most 32 sources

std::uint64_t inverse(std::uint64_t x) {
  std::uint64_t result = 1;
  for (std::uint64_t power = prime - 2; power != 0; power >>= 1, x = x * x % prime) {
    if ((power & 1U) != 0) result = result * x % prime;
  }
  return result;
}

// Dimensions of the sums of the variables' subspaces, for every subset by
// mask: a depth-first walk that adds the variables in increasing order,
// each its spanning vectors, to an echelon basis (each basis vector kept
// with its pivot's coefficient made 1).
class Dimensions {
 public:
  Dimensions(const std::vector<std::vector<Vector>>& spans, int width)
      : spans_(spans), width_(width), dimension_(std::size_t{1} << spans.size(), 0) {
    walk(0, 0, 0);
  }
  const std::vector<int>& dimensions() const { return dimension_; }

 private:
  // Reduces v by the basis; appends it if independent. Whether it was.
  bool add(Vector v, int& depth) {
    for (int b = 0; b < depth; ++b) {
      const std::uint64_t c = v[pivot_[b]];
      if (c == 0) continue;
      for (int k = 0; k < width_; ++k) v[k] = (v[k] + (prime - c) * basis_[b][k]) % prime;
    }
    int pivot = 0;
    while (pivot < width_ && v[pivot] == 0) ++pivot;
    if (pivot == width_) return false;
    const std::uint64_t scale = inverse(v[pivot]);
    for (int k = 0; k < width_; ++k) v[k] = v[k] * scale % prime;
    basis_[depth] = v;
    pivot_[depth] = pivot;
    ++depth;
    return true;
  }

  void walk(ci::Mask set, int next, int depth) {
    for (int j = next; j < static_cast<int>(spans_.size()); ++j) {
      int grown = depth;
      for (const Vector& v : spans_[static_cast<std::size_t>(j)]) add(v, grown);
      const ci::Mask with = set | (ci::Mask{1} << j);
      dimension_[with] = grown;
      walk(with, j + 1, grown);
    }
  }

  const std::vector<std::vector<Vector>>& spans_;
  int width_;
  std::vector<int> dimension_;
  std::array<Vector, 32> basis_{};
  std::array<int, 32> pivot_{};
};

}  // namespace

std::optional<std::vector<ci::Mask>> input_list_parents(int n, std::span<const ci::Statement> premises) {
  std::vector<ci::Mask> parents(static_cast<std::size_t>(n));
  std::vector<char> seen(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) parents[static_cast<std::size_t>(i)] = (ci::Mask{1} << i) - 1;
  for (const ci::Statement& s : premises) {
    const int top = static_cast<int>(std::bit_width(s.elements())) - 1;
    const ci::Mask i = ci::Mask{1} << top;
    if (s.a != i && s.b != i) return std::nullopt;
    char& once = seen[static_cast<std::size_t>(top)];
    if (once != 0) return std::nullopt;
    once = 1;
    parents[static_cast<std::size_t>(top)] = s.c;
  }
  return parents;
}

namespace {

// One draw: variable i a function of the parents `used[i]` names, a random
// combination of their vectors, or a source when it names none; the
// draw's multiinformation added to `sum`.
void add_draw(const std::vector<ci::Mask>& used, std::mt19937_64& random, std::vector<long>& sum) {
  const auto n = static_cast<int>(used.size());
  std::vector<std::vector<Vector>> spans(used.size());
  int sources = 0;
  for (int i = 0; i < n; ++i) {
    const ci::Mask pa = used[static_cast<std::size_t>(i)];
    Vector v{};
    if (pa == 0) v[static_cast<std::size_t>(sources++)] = 1;
    for (int p = 0; p < i; ++p) {
      if ((pa >> p & 1U) == 0) continue;
      const std::uint64_t c = 1 + random() % (prime - 1);
      const Vector& u = spans[static_cast<std::size_t>(p)].front();
      for (int k = 0; k < n; ++k) v[k] = (v[k] + c * u[k]) % prime;
    }
    spans[static_cast<std::size_t>(i)] = {v};
  }
  const Dimensions dimensions(spans, sources);
  const std::vector<int>& h = dimensions.dimensions();
  for (ci::Mask s = 0; s < sum.size(); ++s) {
    long singles = 0;
    for (ci::Mask rest = s; rest != 0; rest &= rest - 1) singles += h[rest & (0U - rest)];
    sum[s] += singles - h[s];
  }
}

}  // namespace

trust::Values linear_seed_model(int n, const std::vector<ci::Mask>& parents, int count, unsigned seed) {
  std::mt19937_64 random(seed);
  std::vector<long> sum(std::size_t{1} << n, 0);
  for (int round = 0; round < count; ++round) {
    // Over GF(p) a fresh uniform symbol added to anything hides it, so a
    // variable is either a source or a function of its parents alone: a
    // source at a rate of 1/2, 1/4 or 1/8 by turns, since a dependence
    // travels along a path only where none of its variables is one.
    std::vector<ci::Mask> used(parents);
    for (ci::Mask& pa : used) {
      if (random() % (2U << (round % 3)) == 0) pa = 0;
    }
    add_draw(used, random, sum);
  }
  return trust::Values(sum.begin(), sum.end());
}

std::optional<trust::Values> path_model(const std::vector<ci::Mask>& parents, const ci::Statement& target,
                                        unsigned seed) {
  const std::optional<std::vector<ci::Mask>> used = active_edges(parents, target);
  if (!used) return std::nullopt;
  std::mt19937_64 random(seed);
  std::vector<long> sum(std::size_t{1} << parents.size(), 0);
  add_draw(*used, random, sum);
  return trust::Values(sum.begin(), sum.end());
}

}  // namespace imset::seeds
