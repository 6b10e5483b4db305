#pragma once

// A node of the rectangle packing tree: a rectangle of the atlas, split in two children as
// rectangles are placed. The root covers the whole atlas; children always partition their parent.
class PackingNode
{
public:
    PackingNode(float x, float y, float width, float height);
    ~PackingNode();
    PackingNode(const PackingNode&) = delete;
    PackingNode& operator=(const PackingNode&) = delete;

    // The leaf taken for a width x height rectangle with padding around it, or null when it fits
    // nowhere. alignTo4 keeps splits on multiples of four.
    PackingNode* Insert(float width, float height, float padding, bool alignTo4);
    // Drops the children and frees the node.
    void Reset();

    float x, y, width, height;

private:
    PackingNode* m_First;
    PackingNode* m_Second;
    bool m_Occupied;
};
