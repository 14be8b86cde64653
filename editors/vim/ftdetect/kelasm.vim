" The assembly the kel compilers write, whatever the file is called (often
" *.s, which Vim takes for other assembly): its first line is the call of
" the main block. Also on standard input, as in "kelc prog.kel | vim -".
autocmd BufRead,BufNewFile,StdinReadPost *
      \ if getline(1) =~# '^\tCALL aGamma 1 [0-9]*$' | set filetype=kelasm | endif
