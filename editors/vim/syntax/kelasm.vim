" Vim syntax file
" Language: kel assembly, the stack-machine assembly the kel compilers write
"
" Label lines (name:) and indented instruction lines: the mnemonic, then
" operands separated by single blanks. Of two matches at one place the one
" defined last wins.

if exists('b:current_syntax')
  finish
endif
let s:cpo_save = &cpo
set cpo&vim

syn match kelasmError /^[\t ]\+\zs[^ ]\+/
syn match kelasmControl /^[\t ]\+\zs\%(CALL\|JMP\|JFALSE\|RET\)\%( \|$\)\@=/
syn match kelasmMemory /^[\t ]\+\zs\%(LIT\|LOAD\|STO\)\%( \|$\)\@=/
syn match kelasmOperator /^[\t ]\+\zs\%(ADD\|SUB\|MULT\|DIV\|EQ\|NEQ\|GE\|GT\|LE\|LT\|AND\|OR\|NOT\)\%( \|$\)\@=/
" The label a CALL or a jump goes to; a jump to 0 halts, 0 is a number.
syn match kelasmTarget /\%(^[\t ]\+\%(CALL\|JMP\|JFALSE\) \)\@<=[^ ]\+/
syn match kelasmNumber /\%( \)\@<=-\=[0-9]\+\%( \|$\)\@=/
syn match kelasmLabel /^[^\t :]\+:$/

hi def link kelasmError Error
hi def link kelasmControl Statement
hi def link kelasmMemory Keyword
hi def link kelasmOperator Operator
hi def link kelasmTarget Function
hi def link kelasmNumber Number
hi def link kelasmLabel Label

let b:current_syntax = 'kelasm'
let &cpo = s:cpo_save
unlet s:cpo_save
