// The internal calls of the scripts' TextGenerator: the managed object's first field holds the
// native generator.
#include "TextRenderingBindings.gen.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/ScriptingTextGenerator.h"
#include "Modules/TextRendering/TextRenderingScriptingClasses.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingLists.h"

using TextRenderingPrivate::ScriptingTextGenerator;

namespace
{
typedef ScriptingObjectWithIntPtrField<ScriptingTextGenerator> ScriptGenerator;

// One array of the last result, or null when there is none to read (no generator, or a failed
// layout).
template<class Container>
const Container* ResultOf(const ScriptGenerator& self, Container ScriptingTextGenerator::*member)
{
    const ScriptingTextGenerator* generator = self.GetReference();
    return generator != nullptr && generator->m_Valid ? &(generator->*member) : nullptr;
}

template<class Container>
int ResultCount(const ScriptGenerator& self, Container ScriptingTextGenerator::*member)
{
    const Container* records = ResultOf(self, member);
    return records != nullptr ? static_cast<int>(records->size()) : 0;
}

// A new managed array of the records; empty without them. A managed record of another size than
// the engine's would be copied past, so such a class gives no array.
template<class Container>
MonoArray* ResultArray(const ScriptGenerator& self, Container ScriptingTextGenerator::*member, MonoClass* klass)
{
    typedef typename Container::value_type Record;
    if (klass == nullptr || scripting_class_array_element_size(klass) != static_cast<int>(sizeof(Record)))
        return nullptr;
    const Container* records = ResultOf(self, member);
    const bool any = records != nullptr && !records->empty();
    return CreateScriptingArray(any ? records->data() : nullptr, any ? static_cast<int>(records->size()) : 0, klass);
}

template<class Container>
void FillResultList(
    const ScriptGenerator& self, Container ScriptingTextGenerator::*member, MonoObject* list, MonoClass* klass)
{
    typedef typename Container::value_type Record;
    if (list == nullptr)
    {
        Scripting::RaiseArgumentException("The results list cannot be null");
        return;
    }
    const Container* records = ResultOf(self, member);
    const bool any = records != nullptr && !records->empty();
    FillScriptingListFromStructs(list, klass, any ? records->data() : nullptr, static_cast<int>(sizeof(Record)),
        any ? static_cast<int>(records->size()) : 0);
}
} // namespace

void TextGenerator_CUSTOM_Init(ScriptGenerator self)
{
    if (self.IsNull())
    {
        Scripting::RaiseNullException("GetRef");
        return;
    }
    ScriptingTextGenerator* previous = self.GetPtr();
    VELTO_DELETE(previous, kMemFont);
    self.SetPtr(VELTO_NEW(ScriptingTextGenerator, kMemFont)());
}

void TextGenerator_CUSTOM_Dispose_cpp(ScriptGenerator self)
{
    if (ScriptingTextGenerator* generator = self.GetPtr())
    {
        VELTO_DELETE(generator, kMemFont);
        self.SetPtr(nullptr);
    }
}

bool TextGenerator_CUSTOM_INTERNAL_CALL_Populate_Internal_cpp(ScriptGenerator self, const ICallString& str,
    ReadOnlyScriptingObjectOfType<TextRenderingPrivate::Font> font, const ColorRGBAf& color, int fontSize,
    float scaleFactor, float lineSpacing, int style, bool richText, bool resizeTextForBestFit, int resizeTextMinSize,
    int resizeTextMaxSize, int verticalOverFlow, int horizontalOverflow, bool updateBounds, int anchor, float extentsX,
    float extentsY, float pivotX, float pivotY, bool generateOutOfBounds, bool alignByGeometry)
{
    ScriptingTextGenerator* generator = self.GetReference();
    if (generator == nullptr)
        return false;
    ColorRGBA32 bytes;
    bytes.Set(color);
    const std::string text = ICallStringToUTF8(str);
    ScriptingTextGenerator::GetStringRenderInfo(*generator, text.c_str(), font.GetPtr(), bytes, fontSize, scaleFactor,
        lineSpacing, style, richText, resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize,
        static_cast<ScriptingTextGenerator::VerticalWrapMode>(verticalOverFlow),
        static_cast<ScriptingTextGenerator::HorizontalWrapMode>(horizontalOverflow), updateBounds, anchor,
        Vector2f(extentsX, extentsY), Vector2f(pivotX, pivotY), false, generateOutOfBounds, alignByGeometry);
    return generator->m_Valid;
}

void TextGenerator_CUSTOM_INTERNAL_get_rectExtents(ScriptGenerator self, Rectf& value)
{
    if (const ScriptingTextGenerator* generator = self.GetReference())
        value = Rectf(0.0f, 0.0f, generator->m_Extents.x, generator->m_Extents.y);
}

int TextGenerator_Get_Custom_PropVertexCount(ScriptGenerator self)
{
    return ResultCount(self, &ScriptingTextGenerator::m_Vertices);
}
void TextGenerator_CUSTOM_GetVerticesInternal(ScriptGenerator self, MonoObject* vertices)
{
    FillResultList(self, &ScriptingTextGenerator::m_Vertices, vertices, GetTextRenderingScriptingClasses().uiVertex);
}
MonoArray* TextGenerator_CUSTOM_GetVerticesArray(ScriptGenerator self)
{
    return ResultArray(self, &ScriptingTextGenerator::m_Vertices, GetTextRenderingScriptingClasses().uiVertex);
}

int TextGenerator_Get_Custom_PropCharacterCount(ScriptGenerator self)
{
    return ResultCount(self, &ScriptingTextGenerator::m_Characters);
}
void TextGenerator_CUSTOM_GetCharactersInternal(ScriptGenerator self, MonoObject* characters)
{
    FillResultList(
        self, &ScriptingTextGenerator::m_Characters, characters, GetTextRenderingScriptingClasses().uiCharInfo);
}
MonoArray* TextGenerator_CUSTOM_GetCharactersArray(ScriptGenerator self)
{
    return ResultArray(self, &ScriptingTextGenerator::m_Characters, GetTextRenderingScriptingClasses().uiCharInfo);
}

int TextGenerator_Get_Custom_PropLineCount(ScriptGenerator self)
{
    return ResultCount(self, &ScriptingTextGenerator::m_Lines);
}
void TextGenerator_CUSTOM_GetLinesInternal(ScriptGenerator self, MonoObject* lines)
{
    FillResultList(self, &ScriptingTextGenerator::m_Lines, lines, GetTextRenderingScriptingClasses().uiLineInfo);
}
MonoArray* TextGenerator_CUSTOM_GetLinesArray(ScriptGenerator self)
{
    return ResultArray(self, &ScriptingTextGenerator::m_Lines, GetTextRenderingScriptingClasses().uiLineInfo);
}
