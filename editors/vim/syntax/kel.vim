" Vim syntax file
" Language: kel, the language of the kel compilers (kelc, kelc-proc, kelc-basic)
"
" The tokens as the compilers' scanner reads them: at each place the
" longest match, so a keyword is one only when no letter or digit follows
" ("ifx" is a name, "1begin" a number and begin), in any case; "in/out" is
" one word; the double quote is white space. Every pattern is a match: of
" two starting at one place the one defined last wins, so keywords come
" after names, and comments after the operators they begin like. Patterns
" with a slash are written between # marks.

if exists('b:current_syntax')
  finish
endif
let s:cpo_save = &cpo
set cpo&vim

" A character that starts no token: the compilers report it.
syn match kelError #[^\t "A-Za-z0-9:=<>+\-*/();,.]\|:#

syn match kelName /[A-Za-z][A-Za-z0-9]*/
syn match kelCall /[A-Za-z][A-Za-z0-9]*\ze[\t "]*(/
syn match kelNumber /[0-9]\+/

syn case ignore
syn match kelKeywordInOut #in/out#
syn match kelKeywordConditional /\%(if\|then\|else\)[A-Za-z0-9]\@!/
syn match kelKeywordRepeat /\%(while\|do\)[A-Za-z0-9]\@!/
syn match kelKeywordBlock /\%(begin\|end\)[A-Za-z0-9]\@!/
syn match kelKeywordDeclaration /\%(var\|const\)[A-Za-z0-9]\@!/
syn match kelKeywordProc /proc[A-Za-z0-9]\@!/ nextgroup=kelProcName skipwhite
syn match kelProcName contained
      \ #\%(in/out\|\%(if\|then\|else\|begin\|end\|while\|do\|or\|and\|not\|proc\|var\|const\)[A-Za-z0-9]\@!\)\@![A-Za-z][A-Za-z0-9]*#
syn match kelOperatorWord /\%(and\|or\|not\)[A-Za-z0-9]\@!/
syn case match

syn match kelOperator #:=\|<>\|<=\|>=\|[-+*/=<>]#
syn match kelDelimiter /[();,.]/

" A line comment ends with its line's newline; block comments do not nest.
syn keyword kelTodo contained TODO FIXME XXX
syn match kelCommentLine #//.*$# contains=kelTodo,@Spell
syn region kelCommentBlock start=#/\*# end=#\*/# contains=kelTodo,@Spell

hi def link kelError Error
hi def link kelCall Function
hi def link kelNumber Number
hi def link kelKeywordInOut StorageClass
hi def link kelKeywordConditional Conditional
hi def link kelKeywordRepeat Repeat
hi def link kelKeywordBlock Keyword
hi def link kelKeywordDeclaration StorageClass
hi def link kelKeywordProc StorageClass
hi def link kelProcName Function
hi def link kelOperatorWord Operator
hi def link kelOperator Operator
hi def link kelTodo Todo
hi def link kelCommentLine Comment
hi def link kelCommentBlock Comment

let b:current_syntax = 'kel'
let &cpo = s:cpo_save
unlet s:cpo_save
