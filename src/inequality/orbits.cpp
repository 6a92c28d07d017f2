/*
 * Computes the orbits of subsets and of elementary forms under the group some generators make, and
 * numbers the elementary forms. Every mutual form comes first, grouped by pair i < j in
 * lexicographic order, with 2^(n−2) conditioning sets each ranked by packed. Then come the n forms
 * {i, ∅, rest}; elementary_form and form_index invert each other. orbits_of joins each mask and
 * each form index with its image under every generator in a Joined union–find. numbered then turns
 * the classes into orbit numbers.
 */
#include "inequality/orbits.h"

#include <numeric>

namespace imset::inequality {
namespace {

ci::Mask low_bits(int count) { return (ci::Mask{1} << count) - 1; }

// K without the (zero) bits i < j, packed: its rank among the subsets of
// the other variables, ascending.
ci::Mask packed(ci::Mask k, int i, int j) {
  // n=4, i=0, j=2, k=0b1010 packs to 0b11: bits 1 and 3 close over the removed bits 0 and 2.
  return (k & low_bits(i)) | ((k >> (i + 1) & low_bits(j - i - 1)) << i) | ((k >> (j + 1)) << (j - 1));
}

ci::Mask unpacked(ci::Mask c, int i, int j) {
  // The inverse of packed: 0b11 with i=0, j=2 gives back 0b1010.
  return (c & low_bits(i)) | ((c >> i & low_bits(j - i - 1)) << (i + 1)) | ((c >> (j - 1)) << (j + 1));
}

// Rank of i < j among pairs in lexicographic order; at n=4, (1,2) follows (0,1), (0,2), (0,3) and
// gets 3.
int pair_index(int n, int i, int j) { return i * (2 * n - i - 1) / 2 + (j - i - 1); }

// Expects a nonzero mask and returns the position of its highest set bit, for a single bit that
// bit.
int bit_of(ci::Mask single) {
  int v = 0;
  while ((single >> v) != 1U) ++v;
  return v;
}

class Joined {
 public:
  explicit Joined(std::size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), std::size_t{0}); }
  std::size_t root(std::size_t x) {
    while (parent_[x] != x) x = parent_[x] = parent_[parent_[x]];
    return x;
  }
  void join(std::size_t a, std::size_t b) {
    a = root(a);
    b = root(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);  // the least stays the root
  }

 private:
  std::vector<std::size_t> parent_;
};

// Numbers the classes in order of their least member; fills each's first
// member and size.
std::vector<int> numbered(Joined& joined, std::size_t count, std::vector<std::size_t>& first,
                          std::vector<std::size_t>& size) {
  std::vector<int> orbit(count, -1);
  for (std::size_t x = 0; x < count; ++x) {
    // join keeps the least member as root, so an upward scan meets each root before the rest of
    // its class, and orbit[r] is set before a member copies it.
    const std::size_t r = joined.root(x);
    if (r == x) {
      orbit[x] = static_cast<int>(first.size());
      first.push_back(x);
      size.push_back(0);
    } else {
      orbit[x] = orbit[r];
    }
    ++size[static_cast<std::size_t>(orbit[x])];
  }
  return orbit;
}

}  // namespace

std::size_t elementary_form_count(int n) {
  // n=3: 3·2/2·2 + 3 = 9; n=4: 6·4 + 4 = 28.
  return static_cast<std::size_t>(n) * static_cast<std::size_t>(n - 1) / 2 * (std::size_t{1} << (n - 2)) +
         static_cast<std::size_t>(n);
}

trust::ElementaryForm elementary_form(int n, std::size_t index) {
  const std::size_t per_pair = std::size_t{1} << (n - 2);
  const std::size_t mutual = elementary_form_count(n) - static_cast<std::size_t>(n);
  const ci::Mask all = low_bits(n);
  if (index >= mutual) {
    const ci::Mask i = ci::Mask{1} << (index - mutual);
    return {i, 0, all & ~i};
  }
  int p = static_cast<int>(index / per_pair);
  int i = 0;
  while (p >= n - 1 - i) p -= n - 1 - i++;
  const int j = i + 1 + p;
  return {ci::Mask{1} << i, ci::Mask{1} << j, unpacked(static_cast<ci::Mask>(index % per_pair), i, j)};
}

std::size_t form_index(int n, const trust::ElementaryForm& form) {
  const std::size_t mutual = elementary_form_count(n) - static_cast<std::size_t>(n);
  if (!form.mutual()) return mutual + static_cast<std::size_t>(bit_of(form.i));
  int i = bit_of(form.i);
  int j = bit_of(form.j);
  // Ordering the pair gives a renamed form with i and j swapped the same index.
  if (i > j) std::swap(i, j);
  return static_cast<std::size_t>(pair_index(n, i, j)) * (std::size_t{1} << (n - 2)) + packed(form.k, i, j);
}

Orbits orbits_of(int n, std::span<const Renaming> generators) {
  Orbits out;
  out.n = n;
  const std::size_t subsets = std::size_t{1} << n;
  std::vector<std::vector<ci::Mask>> images;  // by generator, by mask
  for (const Renaming& g : generators) {
    std::vector<ci::Mask> image(subsets);
    for (std::size_t s = 0; s < subsets; ++s) image[s] = renamed(static_cast<ci::Mask>(s), g);
    images.push_back(std::move(image));
  }
  Joined sets(subsets);
  for (const std::vector<ci::Mask>& image : images) {
    // Joining only with generator images still closes each class under the whole group, since the
    // joins chain.
    for (std::size_t s = 0; s < subsets; ++s) sets.join(s, image[s]);
  }
  std::vector<std::size_t> reps;
  out.of_subset = numbered(sets, subsets, reps, out.subsets);
  for (const std::size_t r : reps) out.subset_rep.push_back(static_cast<ci::Mask>(r));

  const std::size_t count = elementary_form_count(n);
  Joined forms(count);
  for (std::size_t e = 0; e < count; ++e) {
    const trust::ElementaryForm f = elementary_form(n, e);
    for (const std::vector<ci::Mask>& image : images) {
      // For a non-mutual form j stays 0; form_index reorders a renamed pair.
      forms.join(e, form_index(n, {image[f.i], f.mutual() ? image[f.j] : 0, image[f.k]}));
    }
  }
  out.of_form = numbered(forms, count, out.form_rep, out.forms);
  return out;
}

}  // namespace imset::inequality
