#include "Tools/GameData/Description/DescriptionSchema.h"

#include "Tools/GameData/Description/ObjectFields.h"
#include "Tools/GameData/Description/TypeTreeKinds.h"

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/schema.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

const char* const kDescriptionComponentClasses[] = { "MeshFilter", "MeshRenderer", "SkinnedMeshRenderer", "Light",
    "Camera", "Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "AudioSource",
    "AudioListener", "Animation", "Animator", "NavMeshAgent", "NavMeshObstacle", "GUILayer", "GUITexture",
    "EllipsoidParticleEmitter", "ParticleAnimator", "ParticleRenderer", nullptr };
const char* const kDescriptionSettingsClasses[]
    = { "PlayerSettings", "QualitySettings", "TagManager", "PhysicsManager", "TimeManager", "AudioManager", nullptr };

namespace
{
// The hand-written part; the class part goes into "definitions"/"classes" and the lists of
// components and settings.
const char* const kSchemaFrame = R"({
  "$schema": "http://json-schema.org/draft-04/schema#",
  "title": "A game for velto-make-game",
  "description": "Asset paths are relative to the folder of this file. A reference is null, an asset (a material, prefab or controller of this file by name, a file path, a file path and an object of that file as \"path#name\", or \"builtin:Cube\", \"builtin:Sphere\", \"builtin:Capsule\", \"builtin:Cylinder\", \"builtin:Plane\", \"builtin:Quad\"), or {\"ref\": \"Root/Child/Component\"} for a game object or component of the same scene or prefab.",
  "type": "object",
  "additionalProperties": false,
  "required": ["scenes"],
  "properties": {
    "scripts": {"description": "A folder of .cs files compiled against the engine's assembly, or a built assembly (.dll).", "type": "string"},
    "scenes": {"description": "In build order; the first is loaded at start.", "type": "array", "minItems": 1, "items": {"$ref": "#/definitions/scene"}},
    "prefabs": {"description": "By name; a name starting \"Resources/\" is loaded by Resources.Load with the rest of it.", "type": "object", "additionalProperties": {"$ref": "#/definitions/gameObject"}},
    "materials": {"type": "object", "additionalProperties": {"$ref": "#/definitions/material"}},
    "controllers": {"type": "object", "additionalProperties": {"$ref": "#/definitions/controller"}},
    "clips": {"description": "Legacy clips by name, for an Animation.", "type": "object", "additionalProperties": {"$ref": "#/definitions/clip"}},
    "models": {"description": "Import settings of model files, by path.", "type": "object", "additionalProperties": {"type": "object", "additionalProperties": false, "properties": {
      "playAutomatically": {"description": "Whether the Animation holding the model's clips plays the first on load (true unless given).", "type": "boolean"}}}},
    "settings": {"description": "Fields of the global managers by class; the tags of \"TagManager\" are the ones game objects may carry beside the built-in ones.", "type": "object", "additionalProperties": false, "properties": {}}
  },
  "definitions": {
    "reference": {"type": ["string", "object", "null"], "additionalProperties": false, "required": ["ref"], "properties": {"ref": {"type": "string"}}},
    "vector2": {"type": "object", "additionalProperties": false, "properties": {"x": {"type": "number"}, "y": {"type": "number"}}},
    "vector3": {"type": "object", "additionalProperties": false, "properties": {"x": {"type": "number"}, "y": {"type": "number"}, "z": {"type": "number"}}},
    "quaternion": {"type": "object", "additionalProperties": false, "properties": {"x": {"type": "number"}, "y": {"type": "number"}, "z": {"type": "number"}, "w": {"type": "number"}}},
    "color": {"type": "object", "additionalProperties": false, "properties": {"r": {"type": "number"}, "g": {"type": "number"}, "b": {"type": "number"}, "a": {"type": "number"}}},
    "scene": {"type": "object", "additionalProperties": false, "required": ["name"], "properties": {
      "name": {"type": "string"},
      "renderSettings": {"$ref": "#/definitions/classes/RenderSettings"},
      "navigation": {"$ref": "#/definitions/navigation"},
      "gameObjects": {"type": "array", "items": {"$ref": "#/definitions/gameObject"}}}},
    "navigation": {"description": "The scene's navigation mesh, baked from the meshes of its static game objects for agents of this size; each setting is optional.", "type": "object", "additionalProperties": false, "properties": {
      "agentRadius": {"type": "number", "exclusiveMinimum": true, "minimum": 0},
      "agentHeight": {"type": "number", "exclusiveMinimum": true, "minimum": 0},
      "maxSlope": {"description": "Degrees.", "type": "number", "minimum": 0, "maximum": 90},
      "stepHeight": {"type": "number", "minimum": 0},
      "cellSize": {"description": "The voxels' horizontal side.", "type": "number", "exclusiveMinimum": true, "minimum": 0},
      "cellHeight": {"type": "number", "exclusiveMinimum": true, "minimum": 0},
      "tileCells": {"description": "Voxels along a tile's side.", "type": "integer", "minimum": 8, "maximum": 1024},
      "minRegionArea": {"description": "Square metres: smaller walkable islands are dropped.", "type": "number", "minimum": 0}}},
    "gameObject": {"type": "object", "additionalProperties": false, "required": ["name"], "properties": {
      "name": {"type": "string"},
      "tag": {"type": "string"},
      "layer": {"type": "integer", "minimum": 0, "maximum": 31},
      "active": {"type": "boolean"},
      "static": {"description": "Its MeshFilter's mesh is baked into the scene's navigation (ground to walk on, or an obstacle).", "type": "boolean"},
      "position": {"$ref": "#/definitions/vector3"},
      "rotation": {"$ref": "#/definitions/quaternion"},
      "scale": {"$ref": "#/definitions/vector3"},
      "components": {"type": "array", "items": {"$ref": "#/definitions/component"}},
      "children": {"type": "array", "items": {"$ref": "#/definitions/gameObject"}}}},
    "component": {"description": "One member: the class name and its fields, or \"Script\".", "type": "object", "minProperties": 1, "maxProperties": 1, "additionalProperties": false, "properties": {
      "Script": {"$ref": "#/definitions/script"}}},
    "script": {"type": "object", "additionalProperties": false, "required": ["class"], "properties": {
      "class": {"description": "The class in the game's scripts, with its namespace (\"Game.Spinner\").", "type": "string"},
      "enabled": {"type": "boolean"},
      "fields": {"description": "Serialized fields by name: numbers, booleans, strings, {x, y, z} vectors, {r, g, b, a} colours, references and arrays of them.", "type": "object"}}},
    "material": {"type": "object", "additionalProperties": false, "required": ["shader"], "properties": {
      "shader": {"description": "A shader of the engine by name (\"Standard\").", "type": "string"},
      "colors": {"type": "object", "additionalProperties": {"$ref": "#/definitions/color"}},
      "floats": {"type": "object", "additionalProperties": {"type": "number"}},
      "textures": {"type": "object", "additionalProperties": {"$ref": "#/definitions/textureSlot"}},
      "keywords": {"type": "array", "items": {"type": "string"}},
      "queue": {"type": "integer", "minimum": -1, "maximum": 5000}}},
    "textureSlot": {"type": "object", "additionalProperties": false, "properties": {
      "texture": {"$ref": "#/definitions/reference"},
      "scale": {"$ref": "#/definitions/vector2"},
      "offset": {"$ref": "#/definitions/vector2"}}},
    "clip": {"type": "object", "additionalProperties": false, "properties": {
      "curves": {"type": "array", "items": {"$ref": "#/definitions/clipCurve"}}}},
    "clipCurve": {"description": "The game object at the path below the Animation's, moved, scaled or turned (Euler angles in degrees) through the keys.", "type": "object", "additionalProperties": false, "required": ["path", "property", "keys"], "properties": {
      "path": {"type": "string"},
      "property": {"enum": ["position", "scale", "euler"]},
      "keys": {"type": "array", "minItems": 1, "items": {"$ref": "#/definitions/clipKey"}}}},
    "clipKey": {"description": "Without slopes a key's slope is the line through its neighbours.", "type": "object", "additionalProperties": false, "required": ["time", "value"], "properties": {
      "time": {"type": "number", "minimum": 0},
      "value": {"$ref": "#/definitions/vector3"},
      "inSlope": {"$ref": "#/definitions/vector3"},
      "outSlope": {"$ref": "#/definitions/vector3"}}},
    "controller": {"description": "One layer of states, the first of which plays at the start; blend trees and further layers are refused.", "type": "object", "additionalProperties": false, "required": ["states"], "properties": {
      "parameters": {"description": "By name: \"float\", \"int\", \"bool\" or \"trigger\", each starting at zero or false.", "type": "object", "additionalProperties": {"enum": ["float", "int", "bool", "trigger"]}},
      "states": {"type": "array", "minItems": 1, "items": {"$ref": "#/definitions/controllerState"}},
      "layers": {"description": "Refused: the builder makes one layer."}}},
    "controllerState": {"type": "object", "additionalProperties": false, "required": ["name", "clip"], "properties": {
      "name": {"type": "string"},
      "clip": {"description": "A model's clip as \"path#name\"; the model's clips are then made for an Animator.", "type": "string"},
      "speed": {"type": "number"},
      "loop": {"type": "boolean"},
      "transitions": {"type": "array", "items": {"$ref": "#/definitions/controllerTransition"}},
      "blendTree": {"description": "Refused: a state plays one clip."}}},
    "controllerTransition": {"description": "Taken when every condition holds and, with an exit time, once the state has played that fraction of its clip.", "type": "object", "additionalProperties": false, "required": ["to"], "properties": {
      "to": {"description": "A state of the same controller by name.", "type": "string"},
      "conditions": {"type": "array", "items": {"$ref": "#/definitions/controllerCondition"}},
      "exitTime": {"type": "number", "minimum": 0},
      "duration": {"description": "The cross-fade, as a fraction of the state's clip (0.25 unless given).", "type": "number", "minimum": 0},
      "offset": {"description": "Where the next state starts, as a fraction of its clip.", "type": "number", "minimum": 0, "maximum": 1}}},
    "controllerCondition": {"type": "object", "additionalProperties": false, "required": ["parameter", "mode"], "properties": {
      "parameter": {"type": "string"},
      "mode": {"description": "\"if\" and \"ifNot\" for bool and trigger parameters, \"greater\" and \"less\" for float and int ones, \"equals\" and \"notEqual\" for int ones.", "enum": ["if", "ifNot", "greater", "less", "equals", "notEqual"]},
      "threshold": {"type": "number"}}},
    "classes": {}
  }
})";

typedef rapidjson::Document::AllocatorType Allocator;

rapidjson::Value Text(const char* text, Allocator& allocator)
{
    return rapidjson::Value(text, allocator);
}

rapidjson::Value TypeOnly(const char* type, Allocator& allocator)
{
    rapidjson::Value schema(rapidjson::kObjectType);
    schema.AddMember("type", Text(type, allocator), allocator);
    return schema;
}

rapidjson::Value Reference(const char* to, Allocator& allocator)
{
    rapidjson::Value schema(rapidjson::kObjectType);
    schema.AddMember("$ref", Text(to, allocator), allocator);
    return schema;
}

// The schema of one node of a type tree; false for a node a description cannot give.
bool NodeSchema(const TypeTreeIterator& node, rapidjson::Value& schema, Allocator& allocator)
{
    switch (ClassifyTypeTreeNode(node))
    {
    case TypeTreeNodeKind::kBool:
        schema = TypeOnly("boolean", allocator);
        return true;
    case TypeTreeNodeKind::kNumber:
        schema = TypeOnly("number", allocator);
        return true;
    case TypeTreeNodeKind::kInteger:
    {
        schema = TypeOnly("integer", allocator);
        IntegerRange range;
        DescribeIntegerType(node, range);
        // Ranges beyond 32 bits are checked by the builder: not every reader keeps them exact.
        if (range.maximum <= 0xFFFFFFFFull)
        {
            schema.AddMember("minimum", rapidjson::Value(static_cast<int64_t>(range.minimum)), allocator);
            schema.AddMember("maximum", rapidjson::Value(static_cast<uint64_t>(range.maximum)), allocator);
        }
        return true;
    }
    case TypeTreeNodeKind::kString:
        schema = TypeOnly("string", allocator);
        return true;
    case TypeTreeNodeKind::kReference:
        schema = Reference("#/definitions/reference", allocator);
        return true;
    case TypeTreeNodeKind::kArray:
    case TypeTreeNodeKind::kMap:
    {
        rapidjson::Value items;
        if (!NodeSchema(node.Children().Children().Next(), items, allocator))
            return false;
        const bool map = ClassifyTypeTreeNode(node) == TypeTreeNodeKind::kMap;
        schema = TypeOnly("array", allocator);
        if (map)
        {
            // A map is an object keyed by text or an array of [key, value] pairs.
            rapidjson::Value types(rapidjson::kArrayType);
            types.PushBack(Text("object", allocator), allocator).PushBack(Text("array", allocator), allocator);
            schema["type"] = types;
        }
        else
            schema.AddMember("items", items, allocator);
        return true;
    }
    case TypeTreeNodeKind::kStructure:
    {
        schema = TypeOnly("object", allocator);
        schema.AddMember("additionalProperties", false, allocator);
        rapidjson::Value properties(rapidjson::kObjectType);
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        {
            rapidjson::Value member;
            if (NodeSchema(child, member, allocator))
                properties.AddMember(Text(child.Name().c_str(), allocator), member, allocator);
        }
        schema.AddMember("properties", properties, allocator);
        return true;
    }
    case TypeTreeNodeKind::kUnsupported:
        break;
    }
    return false;
}

// The fields a description gives of a class: its type tree's members, less the link to the game
// object the builder sets itself.
bool ClassSchema(const char* className, rapidjson::Value& schema, Allocator& allocator)
{
    const int classID = Object::StringToClassID(className);
    if (classID < 0)
        return false;
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return false;
    object->Reset();
    TypeTree tree;
    GenerateTypeTree(*object, &tree, 0);
    DestroySingleObject(object);
    if (!NodeSchema(tree.Root(), schema, allocator))
        return false;
    schema["properties"].RemoveMember("m_GameObject");
    return true;
}

const rapidjson::Document& SchemaDocumentJSON()
{
    static std::unique_ptr<rapidjson::Document> s_Schema;
    if (s_Schema != nullptr)
        return *s_Schema;
    s_Schema.reset(new rapidjson::Document());
    rapidjson::Document& schema = *s_Schema;
    schema.Parse(kSchemaFrame);
    Allocator& allocator = schema.GetAllocator();
    rapidjson::Value& classes = schema["definitions"]["classes"];
    rapidjson::Value& components = schema["definitions"]["component"]["properties"];
    rapidjson::Value& settings = schema["properties"]["settings"]["properties"];
    const struct
    {
        const char* const* names;
        rapidjson::Value* list;
    } groups[] = { { kDescriptionComponentClasses, &components }, { kDescriptionSettingsClasses, &settings } };
    for (const auto& group : groups)
        for (const char* const* name = group.names; *name != nullptr; ++name)
        {
            rapidjson::Value fields;
            if (!ClassSchema(*name, fields, allocator))
                continue;
            classes.AddMember(Text(*name, allocator), fields, allocator);
            group.list->AddMember(Text(*name, allocator),
                Reference(("#/definitions/classes/" + std::string(*name)).c_str(), allocator), allocator);
        }
    rapidjson::Value renderSettings;
    if (ClassSchema("RenderSettings", renderSettings, allocator))
        classes.AddMember("RenderSettings", renderSettings, allocator);
    return schema;
}

const size_t kMaxDescriptionDepth = 100;

// The deepest nesting of arrays and objects, walked without recursion.
size_t NestingDepth(const rapidjson::Value& root)
{
    std::vector<std::pair<const rapidjson::Value*, size_t>> pending { { &root, 1 } };
    size_t deepest = 0;
    while (!pending.empty())
    {
        const rapidjson::Value* value = pending.back().first;
        const size_t depth = pending.back().second;
        pending.pop_back();
        if (!value->IsObject() && !value->IsArray())
            continue;
        deepest = std::max(deepest, depth);
        if (deepest > kMaxDescriptionDepth)
            return deepest;
        if (value->IsObject())
            for (auto member = value->MemberBegin(); member != value->MemberEnd(); ++member)
                pending.push_back(std::make_pair(&member->value, depth + 1));
        else
            for (const rapidjson::Value& element : value->GetArray())
                pending.push_back(std::make_pair(&element, depth + 1));
    }
    return deepest;
}

// Line and column (from 1) of a byte offset of the text.
void LineAndColumn(const std::string& text, size_t offset, size_t& line, size_t& column)
{
    line = 1;
    column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
            ++column;
    }
}

std::string PointerText(const rapidjson::Pointer& pointer)
{
    rapidjson::StringBuffer buffer;
    pointer.Stringify(buffer);
    return buffer.GetSize() == 0 ? std::string("/") : std::string(buffer.GetString());
}

// The pointer of a fault and what it means. A member an object may not have is reported at the
// object, naming the member.
std::string DescribeFault(const rapidjson::Document& description, const rapidjson::SchemaValidator& validator)
{
    const std::string keyword = validator.GetInvalidSchemaKeyword();
    const rapidjson::Pointer& at = validator.GetInvalidDocumentPointer();
    const rapidjson::Value* value = at.Get(description);
    const rapidjson::Value* schema = validator.GetInvalidSchemaPointer().Get(SchemaDocumentJSON());
    if (keyword == "additionalProperties" && at.GetTokenCount() > 0
        && (value == nullptr || !value->IsObject()
            || (schema != nullptr && schema->HasMember("properties") && !value->HasMember("Script"))))
    {
        const rapidjson::Pointer::Token& last = at.GetTokens()[at.GetTokenCount() - 1];
        const rapidjson::Pointer parent(at.GetTokens(), at.GetTokenCount() - 1);
        const rapidjson::Value* owner = parent.Get(description);
        const std::string name(last.name, last.length);
        if (owner != nullptr && owner->IsObject() && owner->HasMember(name.c_str()))
        {
            const bool component
                = schema != nullptr && schema->HasMember("properties") && (*schema)["properties"].HasMember("Script");
            return PointerText(parent) + ": \"" + name + "\" is not known here"
                + (component ? " (no component class of that name)" : "");
        }
    }
    std::string where = PointerText(at) + ": ";
    if (keyword == "additionalProperties" && value != nullptr && value->IsObject() && schema != nullptr)
    {
        const rapidjson::Value* properties = schema->HasMember("properties") ? &(*schema)["properties"] : nullptr;
        for (auto member = value->MemberBegin(); member != value->MemberEnd(); ++member)
            if (properties == nullptr || !properties->HasMember(member->name))
                return where + "\"" + std::string(member->name.GetString()) + "\" is not known here"
                    + (properties != nullptr && properties->HasMember("Script") ? " (no component class of that name)"
                                                                                : "");
    }
    if (keyword == "type" && schema != nullptr && schema->HasMember("type"))
    {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        (*schema)["type"].Accept(writer);
        return where + "has the wrong JSON kind: " + buffer.GetString() + " is wanted";
    }
    if (keyword == "required" && value != nullptr && value->IsObject() && schema != nullptr
        && schema->HasMember("required"))
        for (const rapidjson::Value& name : (*schema)["required"].GetArray())
            if (!value->HasMember(name))
                return where + "lacks the member \"" + std::string(name.GetString()) + "\"";
    if (keyword == "maxProperties" || keyword == "minProperties")
        return where + "must have exactly one member: the component's class, or \"Script\"";
    if ((keyword == "minimum" || keyword == "maximum") && schema != nullptr && schema->HasMember(keyword.c_str()))
        return where + "is out of range: the " + keyword + " is "
            + std::to_string((*schema)[keyword.c_str()].GetDouble());
    return where + "breaks the schema's \"" + keyword + "\"";
}
} // namespace

std::string MakeDescriptionSchema()
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    SchemaDocumentJSON().Accept(writer);
    return std::string(buffer.GetString()) + "\n";
}

bool ValidateDescription(const rapidjson::Document& description, std::string& error)
{
    static std::unique_ptr<rapidjson::SchemaDocument> s_Schema;
    if (s_Schema == nullptr)
        s_Schema.reset(new rapidjson::SchemaDocument(SchemaDocumentJSON()));
    rapidjson::SchemaValidator validator(*s_Schema);
    if (description.Accept(validator))
        return true;
    error = DescribeFault(description, validator);
    return false;
}

bool ParseDescriptionText(const std::string& text, rapidjson::Document& description, std::string& error)
{
    // Outside text: parsed without recursion, and refused when deeper than anything a game needs,
    // before the checks that walk it.
    description.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (!description.HasParseError())
    {
        if (NestingDepth(description) <= kMaxDescriptionDepth)
            return true;
        error = "the description nests deeper than " + std::to_string(kMaxDescriptionDepth) + " levels";
        return false;
    }
    size_t line = 0;
    size_t column = 0;
    LineAndColumn(text, description.GetErrorOffset(), line, column);
    error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": "
        + rapidjson::GetParseError_En(description.GetParseError());
    return false;
}
