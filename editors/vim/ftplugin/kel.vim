" Vim file-type plugin
" Language: kel
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

setlocal comments=s1:/*,mb:*,ex:*/,:// commentstring=//\ %s
" For matchit: % jumps between begin and end, in any case.
let b:match_ignorecase = 1
let b:match_words = '\<begin\>:\<end\>'
let b:undo_ftplugin = 'setlocal comments< commentstring< | unlet! b:match_ignorecase b:match_words'
