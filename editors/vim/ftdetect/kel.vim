" kel sources.
autocmd BufRead,BufNewFile *.kel setfiletype kel
