/*
 * Draws a lattice picture as one self-contained SVG string. drawn_subsets chooses and orders the
 * subsets, layout gives each a box in rows by size with the empty set at the bottom, edges joins
 * each subset to the drawn subsets covering it, and subset_node draws each box with its value and
 * a ring for every statement that weighs it. The legend below numbers the statements in the order
 * of picture.marks, and the same index k picks a ring's colour, its size around a node and its
 * legend line, so rings and entries correspond. witness_picture builds the input from an answer's
 * model, premises and failures.
 */
#include "writers/picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string_view>

namespace imset::writers {

namespace {

using ci::Mask;

// The page's proportions, in SVG user units.
constexpr double node_height = 36;
// Vertical distance between the tops of adjacent rows; node_gap is the horizontal space between
// boxes in a row.
constexpr double rank_gap = 84;
constexpr double node_gap = 22;
// Estimated widths of one character in a node name and in the legend, used to size the boxes and
// the page.
constexpr double char_width = 7.2;
constexpr double legend_char_width = 6.6;
constexpr double margin = 30;
// Colours are an extra cue only: statements are told apart by ring size
// and number, holds from fails by solid against dashed.
constexpr std::array<std::string_view, 6> palette = {"#b4006a", "#0063b4", "#8a5a00", "#007a4d", "#6a3db4", "#b43d00"};
// Rings have no fill so the boxes show through, and the rings of failing statements are dashed.
constexpr std::string_view style =
    "text{font-family:sans-serif;font-size:12px;fill:#111}"
    ".edge{stroke:#999;stroke-width:1}"
    ".subset rect.node{fill:#fff;stroke:#333;stroke-width:1.2}"
    ".subset .value{font-weight:bold;font-size:13px}"
    ".mark{fill:none;stroke-width:2}"
    ".mark.fails{stroke-dasharray:5 3}"
    ".legend-title{font-weight:bold}";

// Top-left corner and width of a node box; every box is node_height tall.
struct Place {
  double x = 0;
  double y = 0;
  double width = 0;
};

// Characters, not bytes: names may be any UTF-8.
std::size_t text_length(std::string_view text) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "∅" counts as one
  // character.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

// Escapes the characters special in XML text and double-quoted attributes; every attribute written
// here is double-quoted.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A coordinate with at most two decimals and no trailing zeros.
std::string number(double value) {
  // Works in rounded hundredths: 12.346 gives 1235, whole 12 and part 35, so "12.35"; 3.1 gives
  // "3.1"; -0.5 gives whole 0 and part 50, so "-0.5".
  const long long hundredths = std::llround(value * 100);
  const long long whole = hundredths / 100;
  long long part = std::abs(hundredths % 100);
  // Appended piece by piece: GCC 12 at -O3 warns falsely about "-" +
  // std::string (-Wrestrict, GCC bug 105329).
  std::string text;
  // Integer division truncates toward zero, so for values between -1 and 0 whole is 0 and
  // to_string alone would lose the minus sign.
  if (hundredths < 0 && whole == 0) text += '-';
  text += std::to_string(whole);
  if (part == 0) return text;
  text += '.';
  text += static_cast<char>('0' + part / 10);
  // The tens digit is written whenever there is a fraction and the units digit only if non-zero,
  // so 0.05 gives "0.05" and 0.5 gives "0.5".
  if (part % 10 != 0) text += static_cast<char>('0' + part % 10);
  return text;
}

// True for an empty name list too, since all_of over nothing is true.
bool one_character_names(const std::vector<std::string>& names) {
  return std::all_of(names.begin(), names.end(), [](const std::string& n) { return text_length(n) == 1; });
}

// Members run together in names of one character ("012"), as in the
// compact form of statements; longer names are separated by commas.
std::string subset_name(Mask mask, const std::vector<std::string>& names) {
  // The empty set is drawn as ∅ rather than as a blank label.
  if (mask == 0) return "\u2205";
  const bool short_names = one_character_names(names);
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if ((mask >> i & 1U) == 0) continue;
    if (!out.empty() && !short_names) out += ", ";
    out += names[i];
  }
  return out;
}

// C, AC, BC, ABC without repeats, in that order.
std::vector<Mask> ringed_subsets(const ci::Statement& s) {
  std::vector<Mask> out;
  // When A or B is empty some of the four coincide and only the first is kept: with A empty the
  // masks are C, C, BC, BC, so two rings remain.
  for (const Mask m : {s.c, s.a | s.c, s.b | s.c, s.a | s.b | s.c}) {
    if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
  }
  return out;
}

// Smaller sets first; within a size, the one holding the least element
// where the two differ.
bool drawn_before(Mask x, Mask y) {
  if (std::popcount(x) != std::popcount(y)) return std::popcount(x) < std::popcount(y);
  const Mask differ = x ^ y;
  // Sets of equal size are ordered by their lowest differing bit, which ~differ + 1 isolates:
  // {0,2} (101) comes before {1,2} (110) because they first differ at bit 0, which x holds. Equal
  // masks compare false both ways, as sorting needs.
  return differ != 0 && (x & differ & (~differ + 1)) != 0;
}

// Whether T covers S among the drawn subsets: S inside T, nothing drawn between.
bool covers(Mask s, Mask t, const std::vector<Mask>& drawn) {
  // In the full lattice T covers S only when it has exactly one more member; among only ringed
  // subsets an edge may span several sizes when nothing drawn lies between.
  const auto inside = [](Mask x, Mask y) { return x != y && (x & y) == x; };
  if (!inside(s, t)) return false;
  return std::none_of(drawn.begin(), drawn.end(), [&](Mask u) { return inside(s, u) && inside(u, t); });
}

struct Layout {
  std::map<Mask, Place> places;
  double width = 0;
  double height = 0;
};

// Rows bottom up, one per size drawn, each centred.
Layout layout(const std::vector<Mask>& drawn, const std::vector<std::string>& names) {
  // A box fits its name at the estimated character width plus 16 of padding, and is never narrower
  // than 44.
  const auto node_width = [&](Mask m) {
    return std::max(44.0, static_cast<double>(text_length(subset_name(m, names))) * char_width + 16);
  };
  std::vector<std::vector<Mask>> rows;
  for (const Mask m : drawn) {
    // A row is cut wherever the size changes, which relies on drawn being sorted by size as
    // drawn_subsets returns it; each row is therefore non-empty.
    if (rows.empty() || std::popcount(rows.back().front()) != std::popcount(m)) rows.emplace_back();
    rows.back().push_back(m);
  }
  const auto row_width = [&](const std::vector<Mask>& row) {
    double w = node_gap * static_cast<double>(row.size() - 1);
    for (const Mask m : row) w += node_width(m);
    return w;
  };
  // The diagram is at least 260 wide, and every row is centred within the widest.
  double inner = 260;
  for (const auto& row : rows) inner = std::max(inner, row_width(row));
  Layout out;
  const double top_rows = rows.empty() ? 0 : static_cast<double>(rows.size() - 1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    double x = margin + (inner - row_width(rows[r])) / 2;
    // Row 0, holding the smallest sets, gets the largest y, so the empty set sits at the bottom
    // and the top row at margin + 14. With 3 variables there are 4 rows, top_rows is 3, and the
    // bottom row is at 30 + 14 + 252 = 296.
    const double y = margin + 14 + (top_rows - static_cast<double>(r)) * rank_gap;
    for (const Mask m : rows[r]) {
      out.places[m] = Place{x, y, node_width(m)};
      x += node_width(m) + node_gap;
    }
  }
  out.width = inner + 2 * margin;
  // The height reaches the bottom of the lowest box, 296 + 36 = 332 for 3 variables; with nothing
  // drawn it is margin + 14 + node_height.
  out.height = margin + 14 + top_rows * rank_gap + node_height;
  return out;
}

std::string legend_words(std::size_t k, const PictureMark& mark, const std::vector<std::string>& names) {
  const bool short_names = one_character_names(names);
  std::string where;
  for (const Mask m : ringed_subsets(mark.sets)) {
    if (!where.empty()) where += ", ";
    // Longer subset names are braced so their inner commas stay apart from the list's separators;
    // ∅ is never braced.
    const std::string name = subset_name(m, names);
    where += short_names || m == 0 ? name : "{" + name + "}";
  }
  // Legend numbers start from 1 while k starts from 0.
  return std::to_string(k + 1) + ". " + (mark.holds ? "holds (solid): " : "fails (dashed): ") + mark.statement +
         ", on " + where;
}

std::string ring(std::size_t k, const PictureMark& mark, double x, double y, double width, double height, double rx,
                 bool numbered) {
  std::string out = "<rect class=\"mark " + std::string(mark.holds ? "holds" : "fails") + "\"";
  // Only rings around nodes carry the statement index, not the legend's sample rings; the colour
  // cycles through the six palette entries by k.
  if (numbered) out += " data-statement=\"" + std::to_string(k) + "\"";
  out += " x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(width) + "\" height=\"" + number(height) +
         "\" rx=\"" + number(rx) + "\" stroke=\"" + std::string(palette[k % palette.size()]) + "\"/>";
  return out;
}

std::string text_element(std::string_view css_class, double x, double y, bool centred, std::string_view text) {
  return "<text class=\"" + std::string(css_class) + "\" x=\"" + number(x) + "\" y=\"" + number(y) + "\"" +
         (centred ? " text-anchor=\"middle\"" : "") + ">" + escaped(text) + "</text>";
}

std::string edges(const Layout& at, const std::vector<Mask>& drawn) {
  std::string out = "<g class=\"edges\">";
  // Each edge runs from the top of the lower box to the bottom of the higher box at their
  // horizontal centres; SVG y grows downward, so the lower box's top is low.y.
  const auto centre = [&](const Place& p) { return p.x + p.width / 2; };
  for (const Mask s : drawn) {
    for (const Mask t : drawn) {
      // Each pair is tested against every drawn subset, cubic in their number; the full lattice
      // draws at most 64.
      if (!covers(s, t, drawn)) continue;
      const Place& low = at.places.at(s);
      const Place& high = at.places.at(t);
      out += "<line class=\"edge\" x1=\"" + number(centre(low)) + "\" y1=\"" + number(low.y) + "\" x2=\"" +
             number(centre(high)) + "\" y2=\"" + number(high.y + node_height) + "\"/>";
    }
  }
  return out + "</g>";
}

std::string subset_node(Mask m, const Place& p, const LatticePicture& picture) {
  const std::string name = subset_name(m, picture.names);
  const std::string value = lp::decimal(picture.values[m]);
  // The mask and value are kept as data attributes, and the title gives hover text such as "{ab}:
  // 3".
  std::string out = "<g class=\"subset\" data-mask=\"" + std::to_string(m) + "\" data-value=\"" + value + "\">";
  out += "<title>" + escaped(m == 0 ? "empty set" : "{" + name + "}") + ": " + value + "</title>";
  for (std::size_t k = 0; k < picture.marks.size(); ++k) {
    const std::vector<Mask> ringed = ringed_subsets(picture.marks[k].sets);
    if (std::find(ringed.begin(), ringed.end(), m) == ringed.end()) continue;
    // Ring k stands 3, 6, 9 or 12 units out from the box by k mod 4, so up to four statements on
    // one subset nest at different sizes. Its corner radius grows with it to stay concentric with
    // the box's radius of 6.
    const double grow = 3 + 3 * static_cast<double>(k % 4);
    out +=
        ring(k, picture.marks[k], p.x - grow, p.y - grow, p.width + 2 * grow, node_height + 2 * grow, 6 + grow, true);
  }
  out += "<rect class=\"node\" x=\"" + number(p.x) + "\" y=\"" + number(p.y) + "\" width=\"" + number(p.width) +
         "\" height=\"" + number(node_height) + "\" rx=\"6\"/>";
  // Name and value are centred on the box, on baselines 14 and 30 below its top.
  out += text_element("name", p.x + p.width / 2, p.y + 14, true, name);
  out += text_element("value", p.x + p.width / 2, p.y + 30, true, value);
  return out + "</g>";
}

std::string legend(const LatticePicture& picture, const std::vector<std::string>& words, double top) {
  std::string out = "<g class=\"legend\">";
  // The legend starts 20 below the diagram's height and each entry goes 20 lower, matching the 20
  // per mark that lattice_svg reserves.
  double y = top + 20;
  out += text_element(
      "legend-title", margin, y, false,
      picture.marks.empty() ? "No statements to mark." : "Statements asked (rings around C, AC, BC, ABC):");
  for (std::size_t k = 0; k < picture.marks.size(); ++k) {
    y += 20;
    // The sample swatch spans from 11 above to 3 below the entry's baseline, with the entry text
    // 36 right of the margin.
    out += ring(k, picture.marks[k], margin, y - 11, 28, 14, 4, false);
    out += text_element("legend-entry", margin + 36, y, false, words[k]);
  }
  return out + "</g>";
}

}  // namespace

std::vector<Mask> drawn_subsets(int variables, const std::vector<PictureMark>& marks) {
  std::vector<Mask> drawn;
  // Up to six variables give all 2^n masks; beyond that only the marks' ringed subsets, so with no
  // marks nothing is drawn.
  if (variables <= full_lattice_limit) {
    for (Mask m = 0; m < Mask{1} << variables; ++m) drawn.push_back(m);
  } else {
    for (const PictureMark& mark : marks) {
      for (const Mask m : ringed_subsets(mark.sets)) drawn.push_back(m);
    }
  }
  // Since drawn_before ranks every two distinct masks, sorting brings equal masks together and
  // unique removes each repeat from several marks.
  std::sort(drawn.begin(), drawn.end(), drawn_before);
  drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
  return drawn;
}

std::string lattice_svg(const LatticePicture& picture) {
  const int n = static_cast<int>(picture.names.size());
  // n is capped at 30 before the shift, and the values must number exactly 2^n, one for each
  // subset mask.
  if (n > 30 || picture.values.size() != std::size_t{1} << n) {
    throw std::invalid_argument("a picture needs 2^N values for N variables");
  }
  const std::vector<Mask> drawn = drawn_subsets(n, picture.marks);
  const Layout at = layout(drawn, picture.names);
  std::vector<std::string> words;
  std::size_t longest = 0;
  for (std::size_t k = 0; k < picture.marks.size(); ++k) {
    words.push_back(legend_words(k, picture.marks[k], picture.names));
    longest = std::max(longest, text_length(words.back()));
  }
  // The page is as wide as the diagram or the longest legend line, whichever is larger, rounded
  // up; a legend line needs both margins, the swatch's 36 and its estimated characters.
  const double width =
      std::ceil(std::max(at.width, 2 * margin + 36 + static_cast<double>(longest) * legend_char_width));
  // The height adds the legend: 28 for its title, 20 per mark, and a bottom margin.
  const double height = at.height + 28 + 20 * static_cast<double>(picture.marks.size()) + margin;
  const std::string w = number(width);
  const std::string h = number(height);
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + w + " " + h + "\" width=\"" + w +
                    "\" height=\"" + h + "\" role=\"img\">";
  out += "<title>" + escaped(picture.title) + "</title><style>" + std::string(style) + "</style>";
  out += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"#fff\"/>";
  // When the legend is wider than the diagram, the diagram is shifted right by half the difference
  // so it stays centred.
  out += "<g class=\"diagram\" transform=\"translate(" + number((width - at.width) / 2) + " 0)\">";
  out += edges(at, drawn);
  for (const Mask m : drawn) out += subset_node(m, at.places.at(m), picture);
  out += "</g>" + legend(picture, words, at.height) + "</svg>\n";
  return out;
}

std::optional<LatticePicture> witness_picture(const std::string& place, const language::Query& query,
                                              const ci::Variables& variables, const core::Findings& findings) {
  // Without a structural model or its values there is nothing to draw.
  if (!findings.structural || !findings.model) return std::nullopt;
  LatticePicture picture{variables.names(), *findings.model, {}, {}};
  // Premises are marked as holding and the fails list as failing, premises first, which fixes
  // their legend numbers and colours.
  for (const ci::Statement& s : query.premises) picture.marks.push_back({ci::statement_text(s, variables), true, s});
  for (const ci::Statement& s : query.fails) picture.marks.push_back({ci::statement_text(s, variables), false, s});
  picture.title = "Witness model for ";
  if (!place.empty()) picture.title += place + ": ";
  picture.title += language::query_text(query, variables);
  return picture;
}

}  // namespace imset::writers
