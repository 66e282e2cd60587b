// How deep the XML parser would nest the elements of a text, found without
// building a tree. The parser recurses once per level of nesting, so a loader
// asks this scan first and refuses what is too deep for the stack.
//
// The scan reads the text the way the parser tokenises it, byte for byte: the
// same tests for white space, names, comments, CDATA, declarations and other
// markup, attribute values with their quotes, character references (which can
// swallow markup) and, once the document declares UTF-8, the multi-byte steps.
// An end tag closes an element only when it names the element exactly, and
// where the parser gives up the scan stops too, so stray end tags, markup in
// comments or attribute values and the like neither hide nor add a level.
#pragma once

#include <string>

class TiXmlNode;

class CXMLNestingScan {
public:
    // An element with more attributes than this makes the text too costly: the
    // parser compares each attribute with all earlier ones.
    static constexpr int kMaxAttributesPerElement = 1024;
    // Returned for a text the parser must not see at all: too many attributes
    // on one element, or a multi-byte step past the end of the text.
    static constexpr int kRefused = 0x7fffffff;

    // The deepest element nesting the parser reaches on text; limit + 1 as soon
    // as it would go deeper than limit, kRefused as above.
    static int DeepestNesting(const std::string& text, int limit);
    // The element nesting of a parsed tree, walked without recursion: what
    // DeepestNesting must never fall short of.
    static int DepthOfTree(const TiXmlNode& root);
};
