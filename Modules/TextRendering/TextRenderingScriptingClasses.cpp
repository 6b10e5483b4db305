// TextRenderingScriptingClasses
