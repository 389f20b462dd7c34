/*
 * Turns the text of a valid file into a slightly damaged one, with every choice drawn from one
 * seeded generator. JSON text is parsed, changed as a tree in one or two places and written out
 * again; text that does not parse, and about one document in 25, gets byte changes instead. A
 * script is cut into words and separators, a word or two is swapped for an odd one, and about one
 * in 25 gets byte changes on top. The strings of a document are gathered afresh before each tree
 * change, so that a reference can be replaced by a string from elsewhere in it.
 */
#pragma once
// Mutations for the fuzz driver: JSON-aware changes (extreme numbers, swapped types, removed
// keys, deep nesting, cross-wired names) and plain byte changes, over the shipped files.
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace lf::fuzz {

class mutator {
public:
    // An output depends on the seed and on all the draws before it, so repeating the nth one takes
    // the same calls in the same order, not the seed alone.
    explicit mutator(uint64_t seed) : gen_(seed) {}

    /// A mutated copy of a JSON document's text.
    std::string json_text(const std::string& text) {
        // With exceptions turned off, a text that does not parse comes back as a discarded value,
        // which the next line tests before it draws.
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || chance(25)) return bytes(text);
        const int changes = 1 + pick(2);
        for (int i = 0; i < changes; ++i) mutate_somewhere(doc);
        return doc.dump();
    }

    /// A mutated copy of a touch script.
    std::string script_text(const std::string& text) {
        // Separators are kept as words of their own, so joining the list gives the text back
        // exactly. Two spaces in a row leave an empty word between them, and swapping that one
        // adds a word to the line.
        std::vector<std::string> words;
        std::string word;
        for (char c : text) {
            if (c == ' ' || c == '\n') {
                words.push_back(word);
                words.push_back(std::string(1, c));
                word.clear();
            } else {
                word += c;
            }
        }
        words.push_back(word);
        const int changes = 1 + pick(2);
        for (int i = 0; i < changes && !words.empty(); ++i) {
            std::string& w = words[static_cast<size_t>(pick(static_cast<int>(words.size())))];
            // A draw that lands on a separator uses up its change, so a script can come back
            // unaltered.
            if (w == " " || w == "\n") continue;
            w = odd_word();
        }
        std::string out;
        for (auto& w : words) out += w;
        return chance(25) ? bytes(out) : out;
    }

private:
    // A number from 0 to n - 1, or 0 when n is 0 or less, so a caller must check for an empty
    // container before it uses the result as an index.
    int pick(int n) { return n <= 0 ? 0 : static_cast<int>(gen_() % static_cast<uint64_t>(n)); }
    bool chance(int one_in) { return pick(one_in) == 0; }

    std::string odd_word() {
        // The numbers sit around type limits: 1e39 fits a double but not a float, 1e999 fits
        // neither, and 9223372036854775808 is one more than a signed 64-bit integer holds. The
        // empty word deletes the one it replaces and leaves its separators.
        static const char* words[] = {"nan",
                                      "inf",
                                      "-inf",
                                      "1e999",
                                      "-1e999",
                                      "1e39",
                                      "3.4e38",
                                      "1e-400",
                                      "-0",
                                      "0",
                                      "-1",
                                      "9223372036854775808",
                                      "18446744073709551616",
                                      "1e300",
                                      "0x10",
                                      "",
                                      "down",
                                      "up",
                                      "move",
                                      "object",
                                      "world",
                                      "screen",
                                      "\"Player\"",
                                      "#",
                                      "1,5"};
        return words[pick(static_cast<int>(std::size(words)))];
    }

    /// Mostly a value of the same type, often at an edge; sometimes another type.
    nlohmann::json odd_value(const nlohmann::json& like) {
        if (like.is_number() && !chance(3)) {
            // The last term adds -1, 0 or 1, so 10 with factor 2 becomes 19, 20 or 21. The result
            // is a double even where the document had an integer.
            static const double factors[] = {0, -1, 2, 0.5, 1e6, -1e6, 1e30, 1e-30, 1e38};
            return like.get<double>() * factors[pick(static_cast<int>(std::size(factors)))] +
                   pick(3) - 1;
        }
        if (like.is_boolean() && !chance(3)) return !like.get<bool>();
        if (like.is_string() && !names_.empty() && !chance(3))
            return names_[static_cast<size_t>(pick(static_cast<int>(names_.size())))];
        switch (pick(14)) {
            case 0:
                return 1e39;
            case 1:
                return -3.5e38;
            case 2:
                return 1e308;
            case 3:
                return 0;
            case 4:
                return -1;
            case 5:
                return 9223372036854775807LL;
            case 6:
                return 18446744073709551615ULL;
            case 7:
                return nullptr;
            case 8:
                return "";
            case 9:
                return nlohmann::json::array();
            case 10:
                return nlohmann::json::object();
            case 11:
                return names_.empty() ? nlohmann::json("Player")
                                      : nlohmann::json(names_[static_cast<size_t>(
                                            pick(static_cast<int>(names_.size())))]);
            case 12:
                return like.is_number() ? nlohmann::json(like.get<double>() * 1e30)
                                        : nlohmann::json(true);
            default:
                return nlohmann::json::array({like, like});
        }
    }

    /// Every node of the document, with the names it holds (for cross-wiring references).
    void collect(nlohmann::json& j, std::vector<nlohmann::json*>& nodes) {
        // The root is in the list too, so the list is never empty and a change can replace the
        // whole document. The pointers hold only until the tree is changed.
        nodes.push_back(&j);
        if (j.is_string()) names_.push_back(j.get<std::string>());
        if (j.is_structured())
            for (auto& child : j) collect(child, nodes);
    }

    void mutate_somewhere(nlohmann::json& doc) {
        std::vector<nlohmann::json*> nodes;
        names_.clear();
        collect(doc, nodes);
        nlohmann::json& node = *nodes[static_cast<size_t>(pick(static_cast<int>(nodes.size())))];
        // Half of the draws replace the node's value. The other three cases do nothing when the
        // node is of the wrong kind, and the document is then merely written out again.
        switch (pick(6)) {
            case 0:  // remove a key or an entry
                if (node.is_object() && !node.empty()) {
                    auto it = node.begin();
                    std::advance(it, pick(static_cast<int>(node.size())));
                    node.erase(it);
                } else if (node.is_array() && !node.empty()) {
                    node.erase(static_cast<size_t>(pick(static_cast<int>(node.size()))));
                }
                break;
            case 1: {  // nest a copy of itself many levels deep
                // The node is copied first because the finished nest, 1 to 200 levels around that
                // copy, is put inside the node itself.
                nlohmann::json copy = node;
                nlohmann::json deep = copy;
                for (int i = 0, n = 1 + pick(200); i < n; ++i)
                    deep = {{"name", "n"}, {"children", {deep}}};
                if (node.is_object()) node["children"] = nlohmann::json::array({deep});
                break;
            }
            case 2:  // an entry pointing at itself: a template of its own name
                if (node.is_object() && node.contains("name")) node["template"] = node["name"];
                break;
            default:
                node = odd_value(node);
        }
    }

    std::string bytes(std::string s) {
        const int changes = 1 + pick(8);
        for (int i = 0; i < changes; ++i) {
            // The position is drawn anew for each change because the length shifts; on an empty
            // string only the insertion has an effect.
            const size_t at = s.empty() ? 0 : static_cast<size_t>(pick(static_cast<int>(s.size())));
            switch (pick(3)) {
                case 0:
                    if (!s.empty()) s[at] = static_cast<char>(gen_());
                    break;
                case 1:
                    s.insert(at, 1, "{}[]\",:0-e9.\\"[pick(13)]);
                    break;
                default:
                    // Asks for 1 to 16 bytes; erase stops at the end of the string when fewer are
                    // left.
                    if (!s.empty()) s.erase(at, 1 + static_cast<size_t>(pick(16)));
            }
        }
        return s;
    }

    std::mt19937_64 gen_;
    std::vector<std::string> names_;
};

}  // namespace lf::fuzz
