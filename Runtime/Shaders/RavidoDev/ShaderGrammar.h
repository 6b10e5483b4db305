#pragma once

// The RavidoDev grammar, generated from ShaderGrammar.y. It builds into g_ParserCurrentShader and
// writes render-state commands into the top of the parser-state stack.

// 0 for a complete shader, 1 after a syntax error, 2 when the parser stack would outgrow its
// limit.
int yyparse();

namespace RavidoDev
{
// Destroys what an unfinished parse left in the grammar's own workspace (the subshader, pass,
// program or sub-program being built).
void DiscardGrammarWorkspace();
} // namespace RavidoDev
