#pragma once

#include <cstdint>

class TypeTreeIterator;

// What a type-tree node holds, as a description gives it.
enum class TypeTreeNodeKind
{
    kBool,
    kInteger,
    kNumber,
    kString,
    kReference,
    kArray,
    kMap,
    kStructure,
    // Raw byte blocks and other forms no JSON value stands for.
    kUnsupported
};

TypeTreeNodeKind ClassifyTypeTreeNode(const TypeTreeIterator& node);

struct IntegerRange
{
    int64_t minimum;
    uint64_t maximum;
};

// The range of an integer node's type (kInteger only).
void DescribeIntegerType(const TypeTreeIterator& node, IntegerRange& range);
